#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "async/clock.h"
#include "support/tls_server.h"
#include "util/time.h"

namespace vemra::test {

struct CreatorNote {
  std::string id;
  std::string title;
  Timestamp time;
  std::string body;
  // Their bytes.
  std::vector<std::string> pictures;
};

// A page reads the account as it loads.
struct CreatorSwitches {
  // Empty for nobody.
  std::string account = "小研 同学";
  // Otherwise the site publishes the note and leaves the form as it is.
  bool confirms_publishing = true;
  // How long a page of the note manager, once it shows the account, takes to fetch its list.
  Duration list_delay{};
  // Otherwise the note manager shows no count of all notes, as a new account's may.
  bool shows_count = true;
};

// Plays creator.xiaohongshu.com: the form for an image note with its rich-text editor, and a note manager that is paged
// and loads lazily. The publish button takes only a trusted click, and takes every one.
class CreatorSite {
 public:
  explicit CreatorSite(TlsServer& server);

  void set(CreatorSwitches switches);
  // Lists a note as the newest, as if it came from elsewhere.
  void add_note(std::string title, Timestamp time);
  // One for each submit.
  std::vector<CreatorNote> published() const;

 private:
  void answer(const Request& request, Response& response);

  // These run under the lock.
  Json answer_api(std::string_view name, const Json& request);
  const CreatorNote& list(CreatorNote note);

  mutable std::mutex mutex_;
  CreatorSwitches switches_;
  // Newest first.
  std::vector<CreatorNote> notes_;
  std::vector<CreatorNote> published_;
  Hosting hosting_;
};

}  // namespace vemra::test

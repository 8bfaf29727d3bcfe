#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "async/one_shot.h"
#include "support/hostile/hostile_post.h"
#include "support/site/input_log.h"
#include "support/tls_server.h"
#include "support/xhs/xhs_content.h"

namespace vemra::test {

enum class SearchSubmit { Works, IgnoresEnter, LandsOnAiAnswer };
enum class SiteBlock { RateLimit, SecurityCheck };
enum class SiteComposer {
  Absent,
  Works,
  // Something lies over its send button.
  Covered,
  HoldsDraft,
  // The site takes a comment and never shows it.
  SwallowsComments,
};

// A page reads these as it loads, except that an open one notices a sign-in, and that every note request meets the
// rest.
struct XhsSwitches {
  bool signed_in = true;
  SearchSubmit search_submit = SearchSubmit::Works;
  // The title of a group that the filter panel lacks, such as "位置距离".
  std::string missing_filter_group;
  // Closing a note then takes its button.
  bool ignores_escape = false;
  // Once so many more notes were served, asking for another turns the whole site into the page of `block`.
  std::optional<size_t> block_after_notes;
  SiteBlock block = SiteBlock::RateLimit;
  // By note id: its card opens this other note.
  std::map<std::string, std::string> card_opens;
  // The page state keeps an earlier note's record and never gets that of the open one.
  bool state_lacks_open_note = false;
  // Cards have a markup that the page script does not know.
  bool redesigned_cards = false;
  SiteComposer composer = SiteComposer::Absent;
};

// Plays www.xiaohongshu.com and its picture and video hosts. Like the site it loads late, scrolls lazily, changes the
// address before a note is there, shows a note only with its token, and takes only trusted input, except on the control
// that unfolds replies. Every search finds all notes, in their order unless filtered, and feeds load 20 at a time.
class XhsSite {
 public:
  // The site's own pause before each of these: the first paint, a feed page, a note, and a page of comments.
  static constexpr Duration DELAY = 60ms;

  // Also sets the platform "xhs" to instant, so that only prescribed pauses remain.
  explicit XhsSite(TlsServer& server);

  SiteNote note(size_t index) const;
  void edit_note(size_t index, const std::function<void(SiteNote&)>& edit);
  // Gives the first note the text of `hostile` as its title and body, by a user named as its author, who also wrote
  // its first comment.
  SiteNote plant(const HostilePost& hostile);
  // Replaces all switches.
  void set(XhsSwitches switches);

  // What every video file holds: at first a short clip that plays.
  std::string video_bytes() const;
  void set_video_bytes(std::string bytes);
  void release_videos();

  // In order. The page reports input as it happens, a moment after the fact.
  // A click's target is what it landed on: "search-input", "search-submit", "filter:最新", "filter-close",
  // "filter-reset", "card:ID", "close", "show-more", "me", "tab:收藏", "album:ID", "composer", "send", or "".
  std::vector<SiteInput> input() const;
  // The ids of the notes that were asked for, by card or by address, served or not.
  std::vector<std::string> requested_notes() const;
  // The paths of the documents that were loaded. Clicks load none.
  std::vector<std::string> loaded_pages() const;
  // Every comment that was sent, shown or not. Two that are alike are two.
  std::vector<SiteComment> submitted_comments() const;

 private:
  void answer(const Request& request, Response& response);
  void send_page(const Request& request, Response& response);
  void send_video(const Request& request, Response& response);

  // These run under the lock.
  Json answer_api(std::string_view name, const Json& request);
  Json session() const;
  Json feed(const Json& request) const;
  Json open_note(const Json& request);
  Json take_comment(const Json& request);
  const SiteNote* find_note(std::string_view id) const;

  mutable std::mutex mutex_;
  std::vector<SiteNote> notes_ = standard_xhs_notes();
  XhsSwitches switches_;
  // Since the switches were set.
  size_t notes_asked_for_ = 0;
  std::string video_bytes_;
  OneShot<> videos_released_;
  InputLog input_;
  std::vector<std::string> requested_notes_;
  std::vector<std::string> loaded_pages_;
  std::vector<SiteComment> submitted_comments_;
  Hosting hosting_;
};

}  // namespace vemra::test

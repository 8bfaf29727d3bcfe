// Writes in the user's name, each run as a site command in a process of its own, killed with SIGKILL at a stage of
// the write and started again. The site must never count two of anything; what it counted is reconciled, or answered
// as unknown; an unknown outcome is never answered as a success; and every stored file still parses.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "async/clock.h"
#include "platform/child_process.h"
#include "sites/common/actions/receipt.h"
#include "support/chromium.h"
#include "util/json.h"

namespace vemra::test {

// Where a write is when its process dies, as the site and the receipt show it.
enum class WriteStage {
  // Some keys of the text have reached the site.
  Typing,
  // The receipt is past its draft.
  Prepared,
  // The receipt holds the reservation of the submit.
  Reserved,
  // The site has counted the submit.
  SubmitReceived,
  // The site counted the submit and shows nothing of it, while the write reads the page back.
  Observing,
  // A moment that the caller chose.
  Random,
};

std::string_view to_string(WriteStage stage);

// A kind of write, and what its fixture site shows of it. Every round writes something of its own.
struct WriteKind {
  std::string name;
  std::string site;
  std::string command;
  // Readies the site for the round's write, and gives the command's arguments.
  std::function<Json(int round)> arguments;
  std::function<std::string(int round)> idempotency_key;
  // How often the site received the round's write.
  std::function<int(int round)> received;
  // How many keys the site has seen typed; empty for a write that types nothing.
  std::function<size_t()> keys_typed;
  // With true the site takes a submit and shows nothing of it; with false it shows what it took, and shows again from
  // then on. Empty for a site that cannot hold a submit back.
  std::function<void(bool)> hide_what_is_taken;
  // Where the tab is before the command, and a script that holds once it has loaded there.
  std::string open;
  std::string ready = "true";
  bool desktop_window = false;
  // Whether a repeated call settles an unknown submit that the site shows by then.
  bool repeat_settles = true;
  // A tab that a killed process left open would take the focus from the next one's.
  bool new_browser_every_round = false;
};

// How a round ended.
struct RoundEnding {
  // The receipt's status as the process died, "none", or "answered" when it had ended first.
  std::string killed_at;
  // After the repeat.
  SocialActionStatus receipt = SocialActionStatus::Draft;
  int received = 0;
  // The repeat's reason or status.
  std::string answered;
};

// A command that runs in its own process and answers on one line.
class WriteProcess {
 public:
  WriteProcess(const WriteKind& kind, const Json& arguments, const std::string& browser);

  // Waits for the answer: the command's result, or an object with "error".
  Json answer();
  bool has_answered() const { return process_.exit_status().has_value(); }
  void kill();

 private:
  ChildProcess process_;
};

// Rounds of one kind of write against a site that `server` serves, in a browser of their own.
class KilledWrites {
 public:
  KilledWrites(const TlsServer& server, WriteKind kind);

  const WriteKind& kind() const { return kind_; }

  // Makes the next round's write from start to end, checks it, and gives how long it took.
  Duration time_a_write();
  // Starts the next round's write and kills its process at `stage`, or after `moment` for a random one; restarts the
  // browser when told so, repeats the call, and checks what the site, the receipt, the answers and the stored
  // files show.
  RoundEnding kill_round(WriteStage stage, bool new_browser, Duration moment = 0ms);
  // Two processes make the next round's write at once: the site takes one submit.
  void race();
  // The browser dies right after the site took the next round's submit, and the call is repeated in a new one: the
  // site takes one submit.
  void cut_after_submit();

 private:
  std::optional<ActionReceipt> receipt(int round) const;
  int received(int round) const { return kind_.received(round); }
  [[nodiscard]] bool reaches(WriteStage stage, int round, size_t keys_before) const;
  void restart_browser();
  // The answers are those of the calls that ended, the last one last.
  void check(int round, const std::vector<Json>& answers) const;

  const TlsServer& server_;
  WriteKind kind_;
  std::optional<Chromium> browser_;
  int round_ = 0;
};

}  // namespace vemra::test

// The real program on a run that reads notes, archives them, comments on one, writes a file and publishes it, killed
// with SIGKILL and started again on the same home. Link `test_killed_run`.
#pragma once

#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "support/chromium.h"
#include "support/scripted_model.h"
#include "support/tls_server.h"
#include "support/window/test_window.h"
#include "support/xhs/xhs_site.h"

namespace vemra::test {

// How far a run has come, as the site or the model sees it. At `Answering` the file is published, and the model holds
// its answer back until the program is killed.
enum class RunStage { Reading, Commented, Answering };

class KilledRuns {
 public:
  // Starts the program, with the site in the user's browser.
  KilledRuns();

  // Starts a new task, which comments with a text of its own, and gives its id.
  std::string start();
  // Waits until the newest task has reached the stage.
  [[nodiscard]] bool reaches(RunStage stage);
  // Whether the newest task's comment has reached the site.
  bool has_commented() const;
  // Kills the program at once, and starts it again on the same home.
  void kill_and_restart();

  // Every stored JSON and JSON Lines file under the home parses, none was kept aside, every task that ended before is
  // there as it ended, and the newest one has either ended or is "interrupted", with none of its tool calls still
  // running. Gives the newest one's status.
  std::string check_what_was_stored();
  // Continues the newest task if it was cut short, and waits until it is completed. Its model then comments again.
  void finish();
  // Each task's comment reached the site at most once.
  void expect_no_comment_sent_twice() const;

 private:
  static std::string comment_text(int round);
  Json task(const std::string& id);
  // Waits until the task is neither queued nor running.
  std::string ends_as(const std::string& id);

  // The newest is held until the next kill, and every gate outlives the model.
  std::mutex held_mutex_;
  std::list<OneShot<>> held_answers_;
  TlsServer server_;
  XhsSite site_{server_};
  ScriptedModel model_{server_};
  Chromium browser_{{.server = &server_}};
  std::optional<TestWindow> window_;

  int round_ = 0;
  std::string newest_;
  size_t calls_before_ = 0;
  size_t notes_before_ = 0;
  // The status of each task that ended, by its id.
  std::map<std::string, std::string> ended_;
};

}  // namespace vemra::test

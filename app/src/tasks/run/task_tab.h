#pragma once

#include <optional>
#include <string>

#include "agent/loop/recovery.h"
#include "cdp/page/page_session.h"
#include "tasks/run/task_services.h"

namespace vemra {

// A run's hold on its task's background tab. The tab stays open afterwards, for downloads and replies.
class TaskTab {
 public:
  // Waits while the browser is busy. A new tab begins at `start_url`, unless that is empty. Fails with a coded error.
  TaskTab(TaskServices& services, std::string task_id, const std::string& start_url);

  const SharedPage& page() const { return page_; }
  // Makes this the task's tab.
  void bind(AgentTaskSnapshot& task) const;
  // Brings the tab back if it or its connection is gone. Fails when that cannot be done.
  RecoveryOutcome recover();

 private:
  void open(const std::string& start_url);
  void look_up_address();
  std::string await_rebinding() const;

  TaskServices& services_;
  const std::string task_id_;
  BrowserLease lease_;
  SharedPage page_;
  // Where the tab was when it became the task's. The browser watcher follows it from then on.
  std::optional<std::string> address_;
};

// A failure is only logged. A tab that Vemra did not open stays.
void close_task_tab(VemraRuntime& runtime, const std::string& task_id);

}  // namespace vemra

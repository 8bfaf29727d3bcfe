#pragma once

#include <optional>
#include <string>

#include "tasks/task_manager.h"

namespace vemra {

// Tells the page what becomes of the browser, and looks after running tasks whose tab is gone: each is bound to a tab
// that can stand in for it, or else interrupted.
class BrowserWatcher {
 public:
  // It misses no event from here on.
  BrowserWatcher(VemraRuntime& runtime, TaskManager& tasks, Telemetry& telemetry, EventSink sink);

  // Connects a managed browser, then follows the events until it is cancelled.
  void run();

 private:
  void handle(const StatusPayload& status);
  void handle(const BrowserInterruption& interruption);
  void handle(const PageList& pages);

  void note_address(const AgentTaskSnapshot& task, const TargetInfo& tab);
  void attend_to_missing_tab(const AgentTaskSnapshot& task);
  bool is_left_to_recovery(const std::string& target_id) const;
  // Empty while nobody can tell.
  std::optional<PageList> fresh_pages() const;
  std::optional<TargetInfo> find_stand_in(const AgentTaskSnapshot& task, PageList pages) const;

  VemraRuntime& runtime_;
  TaskManager& tasks_;
  Telemetry& telemetry_;
  const EventSink sink_;
  const Subscription<BrowserEvent> events_;
  // What an interrupted task is told.
  std::optional<std::string> last_reason_;
  // The connection was lost, and some run has not got its tab back yet.
  bool recovering_ = false;
};

}  // namespace vemra

#include "tasks/run/task_tab.h"

#include "async/sleep.h"
#include "sites/common/archive/post_record.h"
#include "tasks/run/preflight.h"
#include "tasks/usage_events.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr Duration REBINDING_LIMIT = 30s;
constexpr Duration REBINDING_POLL = 25ms;

PageKey page_key(const std::string& task_id) {
  return {"task", task_id};
}

// Only the blank page carries the marker, because page scripts archive a site's title.
void prepare_tab(PageSession& page, const std::string& marker, const std::string& start_url) {
  page.execute("Runtime.evaluate", {{"expression", "document.title = " + to_json_text(Json(marker))}});
  // The tab is usable all the same, and the agent's own tools will report a site that is down.
  if (!start_url.empty()) log_failure("failed to open a task's start page", [&] { page.navigate(start_url); });
}

std::string cause_of_loss(const VemraRuntime& runtime, const PageSession& page) {
  const StatusPayload status = runtime.browser_status();
  if (const auto* gone = std::get_if<BrowserDisconnected>(&status)) return gone->reason;
  return page.transport_closed() ? "connection lost" : "chrome tab was closed";
}

}  // namespace

TaskTab::TaskTab(TaskServices& services, std::string task_id, const std::string& start_url)
    : services_(services), task_id_(std::move(task_id)) {
  while (!page_) {
    try {
      open(start_url);
    } catch (const std::exception& failure) {
      const auto* busy = find_cause<BrowserBusy>(failure);
      if (!busy) throw browser_preflight_error(failure);
      sleep_for(busy->retry_after());
    }
  }
  look_up_address();
}

void TaskTab::bind(AgentTaskSnapshot& task) const {
  task.target_id = page_->target_id();
  task.page_title_marker = task_id_;
  if (address_) task.page_url = address_;
}

RecoveryOutcome TaskTab::recover() {
  VemraRuntime& runtime = services_.runtime;
  if (!VemraRuntime::is_page_lost(*page_)) return {};
  const std::string cause = cause_of_loss(runtime, *page_);
  try {
    if (runtime.recover_page(*page_) == PageRecovery::ClosedByUser) runtime.rebind_page(*page_, await_rebinding());
  } catch (const std::exception& failure) {
    capture_recovery(services_.telemetry, services_.registry.require(task_id_), false, failure.what());
    throw;
  }

  look_up_address();
  const auto task = services_.registry.update(task_id_, std::bind_front(&TaskTab::bind, this));
  services_.timelines.emit_with_snapshot(task, tab_record("browser tab recovered", *task.target_id));
  capture_recovery(services_.telemetry, task, true, cause);
  return {RecoveryOutcome::Kind::Recovered};
}

// The lease is kept only with a tab: a run that waits must not be in the way of the others.
void TaskTab::open(const std::string& start_url) {
  BrowserLease lease = services_.runtime.acquire_browser_lease();
  page_ = services_.runtime.ensure_site_page_inner(
      page_key(task_id_),
      {.holds_lease = true, .prepare = [&](PageSession& page) { prepare_tab(page, task_id_, start_url); }});
  lease_ = std::move(lease);
}

void TaskTab::look_up_address() {
  address_.reset();
  log_failure("failed to read the address of a task's tab", [this] {
    for (const TargetInfo& tab : services_.runtime.list_pages()) {
      if (tab.target_id == page_->target_id() && is_web_address(tab.url)) address_ = tab.url;
    }
  });
}

// The browser watcher either names another tab or interrupts the run, which ends this wait.
std::string TaskTab::await_rebinding() const {
  const auto other_tab = poll_until(REBINDING_LIMIT, REBINDING_POLL, [this] {
    auto target_id = services_.registry.require(task_id_).target_id;
    return target_id == page_->target_id() ? std::nullopt : target_id;
  });
  if (!other_tab) throw Error("chrome tab was closed by user");
  return *other_tab;
}

void close_task_tab(VemraRuntime& runtime, const std::string& task_id) {
  log_failure("failed to close a task's tab", [&] { runtime.close_site_session(page_key(task_id)); });
}

}  // namespace vemra

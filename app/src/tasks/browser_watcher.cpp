#include "tasks/browser_watcher.h"

#include <algorithm>

#include "cdp/connection/cdp.h"
#include "sites/common/archive/post_record.h"
#include "tasks/usage_events.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

// The host of an address, without "www.".
std::string site_key(std::string_view url) {
  url = trim(url);
  if (const auto parts = split_once(url, "://")) url = parts->second;
  url = url.substr(0, url.find('/'));
  while (const auto rest = strip_prefix(url, "www.")) url = *rest;
  return to_ascii_lower(url);
}

const TargetInfo* find_tab(const PageList& pages, const std::string& target_id) {
  const auto found = std::ranges::find(pages, target_id, &TargetInfo::target_id);
  return found == pages.end() ? nullptr : &*found;
}

bool is_managed_mode() {
  try {
    return ChromeConnectOptions::from_config().profile == ChromeProfile::Managed;
  } catch (const std::exception&) {
    // Starting a task reports a configuration that cannot be read.
    return false;
  }
}

}  // namespace

BrowserWatcher::BrowserWatcher(VemraRuntime& runtime, TaskManager& tasks, Telemetry& telemetry, EventSink sink)
    : runtime_(runtime),
      tasks_(tasks),
      telemetry_(telemetry),
      sink_(std::move(sink)),
      events_(runtime.subscribe_browser_events()) {}

void BrowserWatcher::run() {
  if (is_managed_mode()) runtime_.connect_browser_once();
  while (const auto event = events_->receive()) {
    log_failure("failed to handle a browser event",
                [&] { std::visit([this](const auto& news) { handle(news); }, *event); });
  }
}

void BrowserWatcher::handle(const StatusPayload& status) {
  if (const auto* gone = std::get_if<BrowserDisconnected>(&status)) {
    if (gone->reason == USER_DISCONNECTED) recovering_ = false;
    if (gone->reason != NOT_YET_CONNECTED) last_reason_ = gone->reason;
  } else if (std::holds_alternative<BrowserConnected>(status) && !recovering_) {
    last_reason_.reset();
  }
  capture_browser_status(telemetry_, status);
  sink_("cdp:status_changed", status_to_json(status));
}

void BrowserWatcher::handle(const BrowserInterruption& interruption) {
  recovering_ = interruption.kind != BrowserInterruptionKind::TargetClosedByUser;
  last_reason_ = interruption.reason;
  sink_("cdp:recovery_changed", {{"grace_seconds", nullptr},
                                 {"kind", to_string(interruption.kind)},
                                 {"reason", interruption.reason},
                                 {"status", recovering_ ? "recovering" : "terminal"}});
}

void BrowserWatcher::handle(const PageList& pages) {
  bool any_missing = false;
  const auto tasks = tasks_.registry().current();
  for (const AgentTaskSnapshot& task : *tasks) {
    if (!task.is_active() || !task.target_id) continue;
    if (const TargetInfo* tab = find_tab(pages, *task.target_id)) {
      note_address(task, *tab);
    } else if (task.status == TaskStatus::Running) {
      any_missing = true;
      attend_to_missing_tab(task);
    }
  }
  if (recovering_ && !any_missing) {
    recovering_ = false;
    last_reason_.reset();
  }
}

void BrowserWatcher::note_address(const AgentTaskSnapshot& task, const TargetInfo& tab) {
  if (!is_web_address(tab.url) || tab.url == task.page_url) return;
  tasks_.registry().update_in_memory(task.task_id, [&](AgentTaskSnapshot& known) { known.page_url = tab.url; });
}

void BrowserWatcher::attend_to_missing_tab(const AgentTaskSnapshot& task) {
  const std::shared_ptr<TaskRun> run = tasks_.latest_run(task.task_id);
  // A run that has settled since has no tab left to look after.
  if (!run || is_left_to_recovery(*task.target_id)) return;

  // The list that was announced may be older than the tab.
  const std::optional<PageList> pages = fresh_pages();
  if (!pages || find_tab(*pages, *task.target_id)) return;
  const AgentTaskSnapshot latest = tasks_.registry().require(task.task_id);
  if (latest.run_dir != task.run_dir || latest.target_id != task.target_id) return;

  if (const auto tab = find_stand_in(task, *pages)) return run->rebind(*tab);
  run->end(RunEnding::interrupted(last_reason_.value_or("chrome tab was closed")));
}

// A run opens a tab again that went with its browser, but only when it next needs it.
bool BrowserWatcher::is_left_to_recovery(const std::string& target_id) const {
  const auto tab = runtime_.cdp()->tabs().find(target_id);
  if (tab && tab->fate == TabFate::Lost) return true;
  return recovering_ && !(tab && tab->fate == TabFate::ClosedByUser);
}

std::optional<PageList> BrowserWatcher::fresh_pages() const {
  try {
    return runtime_.list_pages();
  } catch (const std::exception&) {
    // A deliberate disconnect leaves no tab. After any other, the recovery brings the next list.
    return runtime_.cdp()->current_browser() ? std::nullopt : std::optional(PageList());
  }
}

std::optional<TargetInfo> BrowserWatcher::find_stand_in(const AgentTaskSnapshot& task, PageList pages) const {
  const auto tasks = tasks_.registry().current();
  std::erase_if(pages, [&](const TargetInfo& tab) {
    return std::ranges::any_of(*tasks,
                               [&](const AgentTaskSnapshot& other) { return other.target_id == tab.target_id; });
  });
  for (const TargetInfo& tab : pages) {
    if (task.page_title_marker && contains(tab.title, *task.page_title_marker)) return tab;
  }

  // Any other tab that Vemra opened belongs to some run, even if no task names it.
  const std::string site = site_key(task.page_url.value_or(""));
  std::erase_if(pages, [&](const TargetInfo& tab) {
    return site_key(tab.url) != site || runtime_.cdp()->tabs().find(tab.target_id).value_or(TabRecord()).owned;
  });
  return !site.empty() && pages.size() == 1 ? std::optional(pages.front()) : std::nullopt;
}

}  // namespace vemra

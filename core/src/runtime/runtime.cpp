/*
 * Shares one browser connection among all runs and keeps their pages working when it drops. Work
 * enters through a lease or an activity guard, which holds off the idle reaper; then an unfit
 * browser is left, recent connection failures are refused, and the connection is made. Pages are
 * looked up by key, and a lost one is reattached to its tab or given a new one. Two locks order
 * the changes: `switching_browser_` for leaving an unfit browser, `moving_pages_` for giving a
 * page another connection.
 */
#include "runtime/runtime.h"

#include "cdp/connection/cdp.h"
#include "cdp/connection/page_session_manager.h"
#include "cdp/connection/targets.h"
#include "cdp/page/page_session.h"
#include "util/environment.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t DEFAULT_MAX_RUNS = 3;
constexpr Duration CONNECT_COOL_DOWN = 5s;
// With less than this left, a hosted session is not worth starting work on.
constexpr Duration SHORTEST_HOSTED_TERM = 120s;

size_t max_browser_runs() {
  const auto limit = parse_number<size_t>(env_value("VEMRA_MAX_BROWSER_RUNS").value_or(""));
  // An empty optional compares as less than any number, so a missing or unreadable limit falls
  // back to the default just as zero does.
  return limit > 0u ? *limit : DEFAULT_MAX_RUNS;
}

// Why new work should not start on the current browser.
struct Unfitness {
  std::string_view disconnect_reason;
  std::string_view refusal;
};

std::optional<Unfitness> find_unfitness(const CurrentBrowser& browser, const ChromeConnectOptions& wanted) {
  // Checked first, so a changed source is the reason given even when the hosted session is also
  // about to expire.
  if (browser.options != wanted)
    return Unfitness{"source_changed", "the browser source changed while other runs are still on the previous browser"};
  if (browser.hosted && browser.hosted->remaining() < SHORTEST_HOSTED_TERM)
    return Unfitness{"session_renewed", "the hosted browser session is about to expire and other runs are still on it"};
  return std::nullopt;
}

}  // namespace

VemraRuntime::VemraRuntime(RuntimeOptions options) : cdp_(std::make_shared<Cdp>()), usage_(max_browser_runs()) {
  // The options are copied into the task because the constructor's parameter is gone by the time
  // the loop runs.
  background_.spawn("idle reaper", [this, options] {
    while (true) usage_.when_idle_for(options.idle_period, [this] { release_idle_browser(); });
  });
}

VemraRuntime::~VemraRuntime() {
  // The reaper must stop first, since it uses the same connection and pages that the disconnect
  // takes down.
  background_.shut_down();
  disconnect_browser();
}

StatusPayload VemraRuntime::browser_status() const {
  return cdp_->status();
}

Subscription<BrowserEvent> VemraRuntime::subscribe_browser_events() {
  return cdp_->subscribe();
}

PageList VemraRuntime::list_pages() const {
  return list_page_targets(*cdp_->browser_client());
}

void VemraRuntime::connect_browser_once() {
  // Starts the idle period anew, so a browser that is connected but not used further is still
  // released in time.
  usage_.note_use();
  cdp_->connect_once();
}

void VemraRuntime::disconnect_browser() {
  clean_up([this] { leave_browser(USER_DISCONNECTED); }, NO_LIMIT);
}

BrowserLease VemraRuntime::acquire_browser_lease() {
  // Checked before admission, so a refused run takes up no place.
  refuse_after_failed_connect();
  return usage_.admit_run();
}

SharedPage VemraRuntime::ensure_site_page_inner(const PageKey& key, const SitePageOptions& options) {
  if (is_blank(key.site_id)) throw Error("page key is empty");
  // Taken before anything touches the browser, so that the reaper cannot release it between
  // connecting and opening the tab.
  const ActivityGuard activity = begin_activity();
  const auto wanted = ChromeConnectOptions::from_config();
  // This comes before connecting, so that a browser from another source or with a hosted session
  // near its end is not used for the new page.
  leave_unfit_browser(wanted, options.holds_lease);
  refuse_after_failed_connect();
  cdp_->connect(wanted);

  if (SharedPage page = usable_site_page(key)) return page;
  const SharedPage page = PageSessionManager(cdp_).create_background_page("");
  if (options.prepare) options.prepare(*page);
  return site_pages_.add(key, page);
}

bool VemraRuntime::is_page_lost(const PageSession& page) {
  const PageConnection tab = page.connection();
  // Either the whole connection has closed, or it still stands and just this tab's session was
  // detached.
  return tab.client->is_closed() || (tab.session_id && tab.client->is_detached(*tab.session_id));
}

PageRecovery VemraRuntime::recover_page(PageSession& page) {
  if (!is_page_lost(page)) return PageRecovery::NotNeeded;
  const ActivityGuard activity = begin_activity();
  // Looked up before reconnecting, so that a tab which the user closed does not bring the browser
  // back. `record_of` throws here for a tab that was dismissed.
  if (record_of(page).fate == TabFate::ClosedByUser) return PageRecovery::ClosedByUser;
  refuse_after_failed_connect();
  cdp_->reconnect();

  const auto turn = moving_pages_.acquire();
  // Another holder may have repaired the same page while this one waited for its turn.
  if (!is_page_lost(page)) return PageRecovery::NotNeeded;
  // The record is read again because reconnecting may have changed the tab's fate.
  if (const TabRecord tab = record_of(page); tab.fate == TabFate::Lost) {
    // The connection of the new tab moves into the existing object, so everyone who holds this
    // page goes on with it.
    page.replace_connection(*PageSessionManager(cdp_).create_background_page(tab.last_url));
    return PageRecovery::Reopened;
  }
  return reattach(page) ? PageRecovery::Reattached : PageRecovery::ClosedByUser;
}

void VemraRuntime::rebind_page(PageSession& page, const std::string& target_id) {
  const auto turn = moving_pages_.acquire();
  page.replace_connection(*PageSessionManager(cdp_).attach_page(target_id));
}

void VemraRuntime::refuse_after_failed_connect() const {
  const auto failure = cdp_->last_failure();
  if (!failure) return;
  // A failure 2 seconds ago leaves 3 of the 5 seconds, which the caller gets as the time to wait
  // before asking again.
  const Duration left = failure->time + CONNECT_COOL_DOWN - Clock::now();
  if (left > 0s) throw BrowserBusy(BrowserBusy::Kind::Connect, failure->reason, left);
}

void VemraRuntime::leave_unfit_browser(const ChromeConnectOptions& wanted, bool holds_lease) {
  // Held through the check and the disconnect, so that two callers do not both act on the same
  // unfit browser.
  const auto turn = switching_browser_.acquire();
  const auto browser = cdp_->current_browser();
  const auto unfitness = browser ? find_unfitness(*browser, wanted) : std::nullopt;
  if (!unfitness) return;
  // The caller's own lease is among the active runs. With a lease, 1 run means nobody else is
  // there and 2 means a refusal; without one, a single run is enough to refuse.
  if (usage_.active_runs() > (holds_lease ? 1u : 0u))
    throw BrowserBusy(BrowserBusy::Kind::Capacity, std::string(unfitness->refusal));
  leave_browser(unfitness->disconnect_reason);
}

void VemraRuntime::leave_browser(std::string_view reason) {
  // Held until the disconnect has closed their tabs. Pages that are opened meanwhile belong to the next connection.
  const SitePages::Pages pages = site_pages_.take_all();
  cdp_->disconnect(reason);
}

void VemraRuntime::release_idle_browser() {
  // A local browser stays connected, since connecting again would ask for the user's consent.
  if (const auto browser = cdp_->current_browser(); browser && browser->hosted) return leave_browser(IDLE_RELEASED);
  log_failure("failed to close idle site tabs", [this] { site_pages_.close_all(); });
}

SharedPage VemraRuntime::usable_site_page(const PageKey& key) {
  SharedPage page = site_pages_.find(key);
  // Returns a working page without taking the lock, and null when the key has no page.
  if (!page || !is_page_lost(*page)) return page;
  const auto turn = moving_pages_.acquire();
  // Checked again under the lock, since another thread may have reattached the page in the
  // meantime.
  if (!is_page_lost(*page)) return page;
  const auto tab = cdp_->tabs().find(page->target_id());
  if (tab && tab->fate == TabFate::Open && reattach(*page)) return page;
  // The key may hold a newer page by now, which must not be closed in place of the lost one.
  // Returning null makes the caller open a new tab.
  if (site_pages_.find(key) == page) site_pages_.close(key);
  return nullptr;
}

TabRecord VemraRuntime::record_of(const PageSession& page) const {
  const auto tab = cdp_->tabs().find(page.target_id());
  // A dismissed tab is treated like one without a record; the message then depends on whether a
  // browser is still connected.
  if (tab && tab->fate != TabFate::Dismissed) return *tab;
  throw Error(cdp_->current_browser() ? "the tab was closed on purpose" : "the browser was disconnected on purpose");
}

bool VemraRuntime::reattach(PageSession& page) {
  try {
    page.replace_connection(*PageSessionManager(cdp_).attach_page(page.target_id()));
    return true;
  } catch (const std::exception& failure) {
    // Just a missing target means that the tab is gone. Other failures, such as a broken
    // connection, say nothing about the tab and go on to the caller.
    if (!is_missing_target(failure)) throw;
    return false;
  }
}

}  // namespace vemra

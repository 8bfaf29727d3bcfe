#pragma once

#include <functional>
#include <memory>
#include <string>

#include "async/broadcast.h"
#include "async/semaphore.h"
#include "async/task_group.h"
#include "cdp/connection/browser_events.h"
#include "runtime/browser_busy.h"
#include "runtime/browser_usage.h"
#include "runtime/site_pages.h"

namespace vemra {

class Cdp;
struct ChromeConnectOptions;
struct TabRecord;

struct RuntimeOptions {
  // How long the browser is unused before the site tabs are closed and a hosted session is released.
  Duration idle_period = 5min;
};

struct SitePageOptions {
  // Whether the caller holds a lease, which then does not count as another run's.
  bool holds_lease = false;
  // Runs on a new tab while it is still blank, and not on one that is used again. If it fails, the tab is closed.
  std::function<void(PageSession&)> prepare;
};

enum class PageRecovery {
  // The tab and its connection were there all along.
  NotNeeded,
  // The tab survived, with all its state.
  Reattached,
  // A new tab was opened at the page's last address.
  Reopened,
  // The tab is not replaced, and the page stays unusable until `rebind_page`.
  ClosedByUser,
};

// The browser as all runs share it: admission, their tabs, recovery and idle reaping. There is one for the process;
// pass it by reference. Every operation may be called from any thread. Destroying it disconnects.
class VemraRuntime {
 public:
  explicit VemraRuntime(RuntimeOptions options = {});
  ~VemraRuntime();

  const std::shared_ptr<Cdp>& cdp() const { return cdp_; }
  StatusPayload browser_status() const;
  Subscription<BrowserEvent> subscribe_browser_events();
  // Asks the browser, so it is never older than a tab that was opened before the call. Fails when not connected.
  PageList list_pages() const;

  // Starts one attempt in the configured mode and returns at once. The outcome is reported as a status event.
  void connect_browser_once();
  // On the user's behalf: ends an attempt, closes Vemra's tabs and lets the browser go. Bounded, and never fails.
  void disconnect_browser();

  // Refuses with `BrowserBusy` beyond VEMRA_MAX_BROWSER_RUNS, and for a while after connecting has failed.
  [[nodiscard]] BrowserLease acquire_browser_lease();
  [[nodiscard]] ActivityGuard begin_activity() { return usage_.begin_activity(); }

  // The background tab of `key`, connecting and opening it if need be. It stays open until it is closed below or the
  // browser falls idle. Fails with `BrowserBusy`, or with the error of the connection attempt.
  std::shared_ptr<PageSession> ensure_site_page_inner(const PageKey& key, const SitePageOptions& options = {});
  // A tab that Vemra did not open is only let go.
  void close_site_session(const PageKey& key) { site_pages_.close(key); }
  void close_all_site_sessions() { site_pages_.close_all(); }

  // Whether the page's tab or its connection is gone. Nothing is sent to find out.
  static bool is_page_lost(const PageSession& page);
  // Makes a lost page work again for all its holders, reconnecting if need be; its target id may change. Fails when
  // the browser cannot be reached, and when the user has disconnected it or Vemra has closed the tab.
  PageRecovery recover_page(PageSession& page);
  // Moves the page to a tab that is open already. One that Vemra did not open is never closed with the page.
  void rebind_page(PageSession& page, const std::string& target_id);

 private:
  void refuse_after_failed_connect() const;
  void leave_unfit_browser(const ChromeConnectOptions& wanted, bool holds_lease);
  void leave_browser(std::string_view reason);
  void release_idle_browser();
  std::shared_ptr<PageSession> usable_site_page(const PageKey& key);
  // Fails for a tab that Vemra is done with.
  TabRecord record_of(const PageSession& page) const;
  // False when the tab is gone.
  bool reattach(PageSession& page);

  const std::shared_ptr<Cdp> cdp_;
  BrowserUsage usage_;
  SitePages site_pages_;
  FairLock switching_browser_;
  FairLock moving_pages_;
  TaskGroup background_;
};

}  // namespace vemra

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "async/work_queue.h"
#include "cdp/connection/browser_events.h"
#include "cdp/connection/browser_provider.h"
#include "cdp/connection/raw_client.h"
#include "cdp/connection/tab_ledger.h"

namespace vemra {

class PageWatch;

// The browser that was connected last. It still counts after the connection is lost, until a deliberate disconnect.
struct CurrentBrowser {
  ChromeConnectOptions options;
  std::optional<HostedTerm> hosted;
};

struct ConnectFailure {
  std::string reason;
  Instant time;
};

// The one connection to a browser, and the tabs that Vemra opened in it. Share it through a std::shared_ptr; every
// operation may be called from any thread. Destroying it disconnects.
class Cdp {
 public:
  ~Cdp();

  StatusPayload status() const;
  Subscription<BrowserEvent> subscribe() { return events_.subscribe(); }
  std::optional<CurrentBrowser> current_browser() const;
  // Of the latest attempt, unless it succeeded or another has begun.
  std::optional<ConnectFailure> last_failure() const;

  // None of these three does anything while the connection is healthy. Callers who come during an attempt share it
  // and its error, and one who is cancelled does not end it.

  // Starts an attempt in the configured mode and returns at once.
  void connect_once();
  void connect(const ChromeConnectOptions& options);
  // Tries three times for the current browser, or a new one of its mode. Refuses after a deliberate disconnect.
  void reconnect();
  // Ends an attempt, closes Vemra's tabs and gives back a launched or hosted browser. All its waits are bounded.
  void disconnect(std::string_view reason);

  // Both fail with "CDP browser websocket is not connected".
  BrowserLink browser_link() const;
  std::shared_ptr<RawCdpClient> browser_client() const { return browser_link().client; }

  TabLedger& tabs() { return tabs_; }
  // The only way to close a tab, so that its end is not taken for the user's doing. A tab that Vemra did not open is
  // left alone, and one that is gone already is no failure. It returns once the browser has destroyed the tab, and runs
  // in cancelled work too, under a limit of its own.
  // After a failure the tab is closed with the next connect or disconnect.
  void close_owned_target(const std::string& target_id);
  // Forgets a tab that another has replaced.
  void unregister_owned_target(const std::string& target_id) { tabs_.unregister(target_id); }

 private:
  struct Attempt {
    OneShot<> outcome;
    std::stop_source stop;
  };
  using ChooseOptions = std::function<ChromeConnectOptions()>;

  // These need `mutex_`.
  std::shared_ptr<Attempt> join_or_begin_attempt(ChooseOptions choose_options, int tries);
  void announce(StatusPayload status);

  // These run on `lifecycle_`.
  void run_attempt(Attempt& attempt, const ChooseOptions& choose_options, int tries);
  void try_repeatedly(const ChromeConnectOptions& options, int tries);
  void establish(const ChromeConnectOptions& options);
  void tear_down();
  void drop_link();

  void watch(PageWatch& pages, const BrowserLink& link);
  std::shared_ptr<RawCdpClient> last_client() const;

  TabLedger tabs_;
  Broadcast<BrowserEvent> events_;

  // Events are published under it, so that their order is that of the changes.
  mutable std::mutex mutex_;
  StatusPayload status_;
  // A link outlasts being connected, because an unhealthy one still serves to close tabs.
  std::optional<BrowserLink> link_;
  bool connected_ = false;
  std::optional<CurrentBrowser> current_;
  std::shared_ptr<Attempt> attempt_;
  std::optional<ConnectFailure> last_failure_;

  // Attempts and disconnects run here one after another, and only they touch the provider and the watcher.
  BrowserProvider provider_;
  std::optional<Task<>> watcher_;
  WorkQueue lifecycle_{"browser connection", 1};
};

}  // namespace vemra

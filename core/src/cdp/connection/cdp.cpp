/*
 * Runs the life of the browser connection: connecting, retrying, watching it and letting it go.
 * The public calls change the shared state under the mutex, post the slow work to `lifecycle_`
 * and, except for `connect_once`, wait for its outcome. A successful attempt leaves behind a
 * watcher that follows the tabs and reports the loss of the connection. Events are published under
 * the mutex too, so their order matches that of the state changes.
 */
#include "cdp/connection/cdp.h"

#include "async/sleep.h"
#include "cdp/connection/page_watch.h"
#include "cdp/connection/targets.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr int RECONNECT_TRIES = 3;
constexpr Duration RECONNECT_PAUSE = 2s;
constexpr Duration CLOSE_LIMIT = 5s;

int64_t remaining_seconds(const HostedTerm& term) {
  // Whole seconds, rounded towards zero: 59.9 s gives 59.
  return term.remaining() / 1s;
}

BrowserConnected describe(const BrowserEndpoint& endpoint, std::string browser_version, size_t page_count) {
  BrowserConnected status{.endpoint = endpoint.url.origin(),
                          .browser_version = std::move(browser_version),
                          .page_count = page_count,
                          .source = endpoint.source,
                          .managed = endpoint.managed,
                          .user_data_dir = endpoint.user_data_dir};
  if (endpoint.hosted) {
    status.remote = true;
    status.remote_timeout_seconds = endpoint.hosted->timeout_seconds;
    status.remote_remaining_seconds = remaining_seconds(*endpoint.hosted);
  }
  return status;
}

BrowserInterruption explain_loss(const BrowserLink& link) {
  // Checked first, because an expired term explains the loss whatever reason the socket gives.
  if (link.endpoint.hosted && link.endpoint.hosted->is_over())
    return {.reason = "remote browser session expired", .kind = BrowserInterruptionKind::RemoteLeaseExpired};
  return {.reason = link.client->close_reason(), .kind = BrowserInterruptionKind::TransportDisconnected};
}

}  // namespace

Cdp::~Cdp() {
  // No time limit, because the posted teardown uses this object's members.
  clean_up([this] { disconnect(USER_DISCONNECTED); }, NO_LIMIT);
}

StatusPayload Cdp::status() const {
  const std::lock_guard lock(mutex_);
  StatusPayload status = status_;
  // The stored figure dates from the announcement, so the copy gets a fresh one: announced with
  // 600 and asked 100 s later, it says 500.
  if (auto* connected = std::get_if<BrowserConnected>(&status); connected && link_ && link_->endpoint.hosted)
    connected->remote_remaining_seconds = remaining_seconds(*link_->endpoint.hosted);
  return status;
}

std::optional<CurrentBrowser> Cdp::current_browser() const {
  const std::lock_guard lock(mutex_);
  return current_;
}

std::optional<ConnectFailure> Cdp::last_failure() const {
  const std::lock_guard lock(mutex_);
  return last_failure_;
}

void Cdp::connect_once() {
  const std::lock_guard lock(mutex_);
  if (attempt_) log_info("connect already in progress; ignoring duplicate request");
  // Passes the function, not its result: it is called inside the attempt, so an error in it
  // becomes the attempt's failure.
  join_or_begin_attempt(ChromeConnectOptions::from_config, 1);
}

void Cdp::connect(const ChromeConnectOptions& options) {
  std::unique_lock lock(mutex_);
  const auto attempt = join_or_begin_attempt([options] { return options; }, 1);
  lock.unlock();
  // Null means that a live connection exists. If an attempt was already under way, this waits for
  // that one, and `options` go unused. The mutex must be free by now, as the attempt needs it to
  // finish.
  if (attempt) attempt->outcome.wait();
}

void Cdp::reconnect() {
  std::unique_lock lock(mutex_);
  // A lost connection leaves `current_` set, while `disconnect` clears it.
  if (!current_) throw Error("the browser was disconnected on purpose");
  const auto attempt = join_or_begin_attempt([options = current_->options] { return options; }, RECONNECT_TRIES);
  lock.unlock();
  if (attempt) attempt->outcome.wait();
}

void Cdp::disconnect(std::string_view reason) {
  // Shared with the job, which may still set it after a cancelled caller has left the wait below.
  const auto done = std::make_shared<OneShot<>>();
  std::unique_lock lock(mutex_);
  if (const auto attempt = std::exchange(attempt_, nullptr)) {
    attempt->stop.request_stop();
    // Settled here because a cancelled attempt ends without settling its outcome, and callers in
    // `connect` would wait on.
    attempt->outcome.fail(std::make_exception_ptr(Error("the browser was disconnected while connecting")));
  }
  connected_ = false;
  current_.reset();
  last_failure_.reset();
  // Posted before the mutex is released, so that no new attempt can get its job in ahead of this
  // teardown.
  lifecycle_.post([this, done, reason = std::string(reason)] {
    log_failure("failed to let the browser go", [this] { tear_down(); });
    const std::lock_guard finishing(mutex_);
    announce(BrowserDisconnected{reason});
    events_.publish(PageList{});
    done->set();
  });
  lock.unlock();
  done->wait();
}

BrowserLink Cdp::browser_link() const {
  const std::lock_guard lock(mutex_);
  // `link_` alone is no proof of a connection, since `establish` sets it before the attempt has
  // succeeded.
  if (!connected_) throw Error("CDP browser websocket is not connected");
  return *link_;
}

void Cdp::close_owned_target(const std::string& target_id) {
  if (!tabs_.dismiss(target_id)) return;
  const auto client = last_client();
  if (!client) throw Error("CDP browser websocket is not connected");
  shielded(CLOSE_LIMIT, [&] { close_target_until_gone(*client, target_id); });
  // Reached only if the closing did not throw; otherwise the tab stays registered.
  tabs_.unregister(target_id);
}

std::shared_ptr<Cdp::Attempt> Cdp::join_or_begin_attempt(ChooseOptions choose_options, int tries) {
  // Call with the mutex held. Gives the attempt under way, or null when connected. A closed client
  // counts as no connection even if the watcher has yet to report the loss.
  if (attempt_ || (connected_ && !link_->client->is_closed())) return attempt_;
  attempt_ = std::make_shared<Attempt>();
  last_failure_.reset();
  // The job shares ownership of the attempt, because `attempt_` is reset before the outcome is
  // settled.
  lifecycle_.post([this, attempt = attempt_, choose_options = std::move(choose_options), tries] {
    unless_stopped(attempt->stop.get_token(), [&] { run_attempt(*attempt, choose_options, tries); });
  });
  return attempt_;
}

void Cdp::announce(StatusPayload status) {
  // Call with the mutex held.
  status_ = std::move(status);
  events_.publish(status_);
}

// A disconnect stops an attempt under the mutex, so one that is not cancelled there is still the current attempt.
void Cdp::run_attempt(Attempt& attempt, const ChooseOptions& choose_options, int tries) {
  try {
    drop_link();
    try_repeatedly(choose_options(), tries);
    attempt.outcome.set();
  } catch (const std::exception& failure) {
    // Done before taking the mutex, which `drop_link` locks itself. Everything is given back
    // before the waiters hear of the failure, so a new try starts afresh.
    drop_link();
    provider_.release(nullptr);
    const std::lock_guard lock(mutex_);
    // If a disconnect came first, it has already settled the outcome and will announce its own
    // status, so nothing may be overwritten here.
    throw_if_cancelled();
    attempt_.reset();
    last_failure_ = {failure.what(), Clock::now()};
    announce(BrowserDisconnected{failure.what()});
    attempt.outcome.fail(std::current_exception());
  }
}

void Cdp::try_repeatedly(const ChromeConnectOptions& options, int tries) {
  for (int number = 1;; ++number) {
    {
      const std::lock_guard lock(mutex_);
      announce(BrowserConnecting{number});
    }
    // The last try runs unguarded, so its error becomes the attempt's. Of 3 tries, the first two
    // log their failure and pause; with 1, the first failure is final.
    if (number == tries) return establish(options);
    if (log_failure("failed to reconnect the browser", [&] { establish(options); })) return;
    sleep_for(RECONNECT_PAUSE);
  }
}

void Cdp::establish(const ChromeConnectOptions& options) {
  const BrowserLink link = provider_.open(options);
  std::unique_lock lock(mutex_);
  // Stored before the first command, so that if a later step fails, `drop_link` finds this client
  // and closes it. The mutex is then freed while the browser answers.
  link_ = link;
  lock.unlock();
  std::string version = text_at(link.client->execute("Browser.getVersion"), "product");
  PageWatch pages(*link.client, tabs_);

  lock.lock();
  // Under the same mutex as `disconnect`: either its stop is seen here, or it comes later and
  // tears down a complete connection.
  throw_if_cancelled();
  attempt_.reset();
  connected_ = true;
  current_ = {options, link.endpoint.hosted};
  announce(describe(link.endpoint, std::move(version), pages.pages().size()));
  events_.publish(pages.pages());
  // Started with the mutex held, so its first report waits until the status and page list above
  // are out. Its copy of `link` keeps alive the client that `pages` was built on.
  watcher_.emplace([this, link, pages = std::move(pages)]() mutable { watch(pages, link); });
}

void Cdp::tear_down() {
  tabs_.dismiss_all();
  const auto client = last_client();
  if (client && client->is_open()) {
    const auto close_tabs = [&] {
      for (const std::string& id : tabs_.owned_tabs(TabFate::Dismissed)) {
        close_target_until_gone(*client, id);
        tabs_.unregister(id);
      }
    };
    // One limit covers all the tabs together, so many slow ones don't add up.
    clean_up(close_tabs, CLOSE_LIMIT);
  }
  // Comes before `drop_link`, while the connection passed to it has not yet been closed here.
  provider_.release(client.get());
  drop_link();
}

void Cdp::drop_link() {
  if (const auto client = last_client()) client->close();
  // Cancelled or not, the watcher reads its events to their end, and so reports a loss before anything newer is.
  watcher_.reset();
  // Locked only after the watcher is gone: it takes this mutex to report, so joining it with the
  // mutex held would deadlock.
  const std::lock_guard lock(mutex_);
  link_.reset();
}

void Cdp::watch(PageWatch& pages, const BrowserLink& link) {
  const auto report = [this](const BrowserEvent& event) {
    const std::lock_guard lock(mutex_);
    // After a disconnect, tab changes are no longer reported. While `connected_` is true,
    // `status_` holds a `BrowserConnected`, which the next line relies on.
    if (!connected_) return;
    if (const auto* list = std::get_if<PageList>(&event)) std::get<BrowserConnected>(status_).page_count = list->size();
    events_.publish(event);
  };
  // A hosted browser is followed only until its term ends, even if the socket is still open then.
  try_within(link.endpoint.hosted ? link.endpoint.hosted->remaining() : NO_LIMIT, [&] { pages.follow(report); });
  tabs_.note_addresses(pages.pages());

  const BrowserInterruption loss = explain_loss(link);
  const std::lock_guard lock(mutex_);
  if (loss.kind == BrowserInterruptionKind::RemoteLeaseExpired) link.client->close();
  // Already false after a deliberate disconnect, which must not be reported as a loss.
  if (!std::exchange(connected_, false)) return;
  events_.publish(loss);
  announce(BrowserDisconnected{loss.reason});
}

std::shared_ptr<RawCdpClient> Cdp::last_client() const {
  const std::lock_guard lock(mutex_);
  // The caller gets a share in the client, and so can use it without the mutex even after `link_`
  // is reset.
  return link_ ? link_->client : nullptr;
}

}  // namespace vemra

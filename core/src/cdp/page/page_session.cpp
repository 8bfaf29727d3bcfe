/*
 * Holds the connection to one tab and sends commands and scripts over it. Methods copy the
 * connection under the mutex and talk to the browser after letting go, so a swap by
 * `replace_connection` reaches the next call, while one under way stays with the old tab. Scripts
 * go through `javascript_session`, which lets the recorder look first, or through `line`, which
 * does not. An ownership flag decides whether destruction closes the tab; closing it or handing it
 * over clears the flag.
 */
#include "cdp/page/page_session.h"

#include <algorithm>

#include "cdp/connection/cdp.h"
#include "cdp/connection/page_session_manager.h"
#include "cdp/page/script_text.h"
#include "cdp/snapshots/recorder.h"
#include "embedded/page_scripts.h"

namespace vemra {

SharedPage PageSession::attached(std::shared_ptr<Cdp> cdp, PageConnection connection, TabOwnership ownership) {
  return std::make_shared<PageSession>(std::move(cdp), std::move(connection), ownership);
}

PageSession::PageSession(std::shared_ptr<Cdp> cdp, PageConnection connection, TabOwnership ownership)
    : cdp_(std::move(cdp)), owned_(ownership == TabOwnership::Owned), connection_(std::move(connection)) {}

PageSession::~PageSession() {
  if (!owned_) return;
  clean_up([this] { with_context("failed to close dropped page session " + target_id(), [this] { close(); }); });
}

PageConnection PageSession::connection() const {
  const std::lock_guard lock(mutex_);
  return connection_;
}

PageJavascriptSession PageSession::line() const {
  const std::lock_guard lock(mutex_);
  return {connection_.client, connection_.session_id};
}

bool PageSession::transport_closed() const {
  return connection().client->is_closed();
}

std::string PageSession::browser_context_id() const {
  // One copy serves both commands, so the client and the target id belong together even if the
  // connection is replaced meanwhile.
  const PageConnection current = connection();
  const Json reply = current.client->execute("Target.getTargetInfo", {{"targetId", current.target_id}});
  const Json& id = member(reply, "targetInfo", "browserContextId");
  // The ordinary context is not among these, and gets a new id at every launch.
  const Json created = current.client->execute("Target.getBrowserContexts", Json::object());
  const Json::array_t& ids = array_at(created, "browserContextIds");
  return std::find(ids.begin(), ids.end(), id) == ids.end() ? "default" : id.get<std::string>();
}

void PageSession::replace_connection(PageSession& replacement) {
  // Cleared first, so that destroying `replacement` leaves open the tab this session takes over.
  // This session's own flag stays as it was: a borrower does not become an owner.
  replacement.owned_ = false;
  // Read before this session's lock is taken, so the two sessions' mutexes are not held together.
  const PageConnection next = replacement.connection();
  std::unique_lock lock(mutex_);
  const PageConnection previous = std::exchange(connection_, next);
  lock.unlock();
  // A tab that outlived its socket is attached again under the same id.
  if (previous.target_id != next.target_id) cdp_->unregister_owned_target(previous.target_id);
}

void PageSession::close() {
  cdp_->close_owned_target(target_id());
  // Reached only if the close did not throw. After a failure an owned tab stays owned, and the
  // destructor tries again.
  owned_ = false;
}

SharedPage PageSession::create_sibling(std::string_view url) const {
  return PageSessionManager(cdp_).create_page(std::string(url));
}

SharedPage PageSession::create_background_sibling(std::string_view url) const {
  return PageSessionManager(cdp_).create_background_page(std::string(url));
}

Json PageSession::execute(std::string_view method, const Json& params, Duration timeout) const {
  return line().execute(method, params, timeout);
}

Json PageSession::evaluate_json(std::string_view script, Duration timeout) const {
  return javascript_session().evaluate_json(script, timeout);
}

Json PageSession::evaluate_json_raw(std::string_view script, Duration timeout) const {
  // Skips `snapshot_before`, so a script run from inside a snapshot does not start another.
  return line().evaluate_json(script, timeout);
}

PageJavascriptSession PageSession::javascript_session() const {
  snapshot_before();
  // The connection is read after the snapshot, so a tab replaced during it is already the new one
  // here.
  return line();
}

void PageSession::terminate_execution() const {
  line().terminate_javascript();
}

Json PageSession::page_info() const {
  return evaluate_json(script_call(embedded::PAGE_SCRIPTS.at("view.js"), "info"));
}

std::string PageSession::current_url() const {
  return text_at(page_info(), "url");
}

void PageSession::set_cookies(Json::array_t cookies) const {
  execute("Network.setCookies", {{"cookies", std::move(cookies)}});
}

std::shared_ptr<SnapshotRecorder> PageSession::recorder() const {
  const std::lock_guard lock(mutex_);
  return recorder_;
}

void PageSession::set_recorder(std::shared_ptr<SnapshotRecorder> recorder) {
  const std::lock_guard lock(mutex_);
  recorder_ = std::move(recorder);
}

void PageSession::snapshot_before() const {
  // The local pointer keeps the recorder alive if another thread clears it during the call. The
  // mutex is free by now, which matters because the recorder is handed this session and its
  // methods lock it.
  if (const auto attached = recorder()) attached->before_operation(*this);
}

}  // namespace vemra

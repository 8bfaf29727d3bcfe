/*
 * Requests a hosted browser from the cloud service and gives it back. Creation fills one
 * RemoteBrowserSession step by step, first the access and then the fields of the reply, so a
 * failure halfway can still leave enough in it to delete the session. Release calls the service
 * with the access stored in the session, not with the current settings, and logs a failure instead
 * of passing it on.
 */
#include "cloud/browser_sessions.h"

#include "async/cancellation.h"
#include "util/encoding.h"
#include "util/json_fields.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr std::string_view SESSIONS_PATH = "/v1/browser/sessions";
constexpr Duration RELEASE_LIMIT = 5s;

// The id must be read first: if a later field is missing, the exception leaves the id in
// `session`, and the caller can still delete the session by it.
void read_session(const Json& body, RemoteBrowserSession& session) {
  session.session_id = required_text(body, "session_id");
  session.connect_url = required_text(body, "connect_url");
  session.timeout_seconds = required_integer(body, "timeout_seconds");
}

void delete_session(const RemoteBrowserSession& session) {
  const std::string path = fmt::format("{}/{}", SESSIONS_PATH, percent_encode(session.session_id));
  const HttpResponse response = http_send(session.owner.request("DELETE", path));
  // A 404 means that the session is gone, which is all that a release wants.
  const bool had_already_ended = response.status == 404;
  if (!had_already_ended) require_success(response, "release");
}

}  // namespace

RemoteBrowserSession create_remote_browser_session() {
  RemoteBrowserSession session;
  session.owner = signed_in_access({
      .no_base_url = "the remote browser needs a server, but the vemra server URL is not configured",
      .signed_out = "sign in to use the remote browser",
  });
  const HttpResponse response =
      send_to_cloud(session.owner.request("POST", SESSIONS_PATH), "failed to request a remote browser session");
  // This test must come before require_success, which would report a used-up quota as a plain
  // Error.
  if (response.status == 429) throw RemoteBrowserQuotaExceeded();
  require_success(response, "remote browser session request");
  try {
    decode_body(response, [&](const Json& body) { read_session(body, session); });
  } catch (const std::exception&) {
    // A session that we cannot use would still spend the account's daily time.
    if (!session.session_id.empty()) release_remote_browser_session(session);
    // The release above is noexcept, so the failure wrapped here is still the one from reading the
    // reply.
    throw Error::wrap("invalid remote browser session");
  }
  return session;
}

void release_remote_browser_session(const RemoteBrowserSession& session) noexcept {
  try {
    shielded(RELEASE_LIMIT, [&] { delete_session(session); });
    log_info("remote browser session released");
  } catch (const TimedOut&) {
    log_warning("remote browser session release timed out; server-side timeout will reap it");
  } catch (const std::exception& failure) {
    log_warning("remote browser session release failed; server-side timeout will reap it: {}", failure.what());
  }
}

}  // namespace vemra

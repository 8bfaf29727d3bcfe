/*
 * Answers requests to one made-up host from a list of path prefixes and handlers, which a mutex
 * guards together with the login and session state. dispatch() takes the first entry that fits and
 * serve() inserts at the front, so a later entry overrides those of the constructor.
 * serve_signed_in() wraps a handler in a token check, which fails after a logout until sign_in()
 * or grant_login() restores the token. Google login takes two steps: consent() remembers the
 * address it was given, and is_consented() checks the later exchange against it.
 */
#include "support/cloud_service.h"

#include "support/temporary_home.h"
#include "util/digest.h"
#include "util/encoding.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

constexpr const char* CHALLENGE_ID = "challenge-1";
constexpr const char* GOOGLE_CLIENT_ID = "desktop-client";
// The slash and the plus arrive intact only if the query is encoded and decoded properly: a plus
// left raw would be read as a space.
constexpr const char* GOOGLE_CODE = "4/granted+code";

Json active_account(Json identity) {
  identity["user_id"] = CloudService::USER_ID;
  identity["device_id"] = CloudService::DEVICE_ID;
  identity["device_token"] = CloudService::DEVICE_TOKEN;
  identity["status"] = "active";
  return identity;
}

}  // namespace

// `hosting_` is declared last, so it is built after the mutex and the list that dispatch() uses,
// and destroyed before them.
CloudService::CloudService(TlsServer& server)
    : hosting_(server, {Url::parse(BASE_URL).host()}, std::bind_front(&CloudService::dispatch, this)) {
  set_env("VEMRA_CLOUD_BASE_URL", BASE_URL);
  serve_sms();
  serve_google();
  serve_browser_sessions();
  serve_signed_in("/v1/auth/logout", [this](const Request&, Response& response) {
    const std::lock_guard lock(mutex_);
    token_revoked_ = true;
    response.send(204);
  });
}

void CloudService::sign_in() {
  const Path path = home() / ".vemra/auth.json";
  // Starts from what the file already holds, or from an empty object, and replaces a single
  // section.
  Json sections = try_read_json_file(path).value_or(Json::object());
  sections["vemra_cloud"] = active_account({{"phone", PHONE}});
  write_json_atomic(path, sections, {.access = FileAccess::OwnerOnly});
  const std::lock_guard lock(mutex_);
  // Makes the stored token valid again if an earlier logout had revoked it.
  token_revoked_ = false;
}

std::string CloudService::consent(std::string_view consent_url) {
  const Url url = Url::parse(consent_url);
  const std::lock_guard lock(mutex_);
  consented_ = url;
  // Echoes `state`, by which a client can tie the answer to its own request. An address without
  // `state` or `redirect_uri` throws here.
  const QueryPairs answer = {{"state", url.query_value("state").value()}, {"code", GOOGLE_CODE}};
  return Url::parse(url.query_value("redirect_uri").value()).with_query(answer).str();
}

void CloudService::offer_browser(std::string connect_url, int64_t timeout_seconds) {
  const std::lock_guard lock(mutex_);
  connect_url_ = std::move(connect_url);
  browser_timeout_seconds_ = timeout_seconds;
}

size_t CloudService::browser_sessions_created() const {
  const std::lock_guard lock(mutex_);
  return browser_sessions_created_;
}

size_t CloudService::browser_sessions_open() const {
  const std::lock_guard lock(mutex_);
  return open_browser_sessions_.size();
}

void CloudService::serve(std::string prefix, Handler handler) {
  const std::lock_guard lock(mutex_);
  endpoints_.emplace(endpoints_.begin(), std::move(prefix), std::move(handler));
}

void CloudService::serve_signed_in(std::string prefix, Handler handler) {
  // The check runs on each request, so a logout also affects endpoints that were added before it.
  serve(std::move(prefix), [this, handler = std::move(handler)](const Request& request, Response& response) {
    std::unique_lock lock(mutex_);
    const bool is_authorised = !token_revoked_ && request.header("authorization") == bearer(DEVICE_TOKEN).second;
    // Handlers such as the one for logout lock the same mutex, which is not recursive, so holding
    // it across the call would deadlock.
    lock.unlock();
    if (!is_authorised) return response.send(401, "invalid device token");
    handler(request, response);
  });
}

std::vector<Request> CloudService::requests(std::string_view prefix) const {
  std::vector<Request> matching = hosting_.requests();
  std::erase_if(matching, [&](const Request& request) { return !request.path.starts_with(prefix); });
  return matching;
}

void CloudService::dispatch(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  const auto endpoint =
      std::ranges::find_if(endpoints_, [&](const auto& entry) { return request.path.starts_with(entry.first); });
  // Without a match the response is left untouched.
  if (endpoint == endpoints_.end()) return;
  // A copy, since serve() may insert at the front and shift the entries once the lock is gone.
  const Handler handler = endpoint->second;
  lock.unlock();
  handler(request, response);
}

void CloudService::serve_sms() {
  serve("/v1/auth/sms/send", [](const Request&, Response& response) {
    response.send_json({{"challenge_id", CHALLENGE_ID}, {"expires_in_seconds", 300}, {"retry_after_seconds", 60}});
  });
  serve("/v1/auth/sms/verify", [this](const Request& request, Response& response) {
    const Json answer = request.json();
    // Both values are fixed, so a verification passes even if no code was requested first.
    if (text_at(answer, "challenge_id") != CHALLENGE_ID || text_at(answer, "code") != SMS_CODE) {
      return response.send(400, "invalid sms code");
    }
    grant_login(response, Json::object());
  });
}

void CloudService::serve_google() {
  // Verifying and linking demand the same proof and give the same answer. Only linking also needs
  // a device token.
  const auto exchange = [this](const Request& request, Response& response) {
    if (!is_consented(request.json())) return response.send(400, "invalid grant");
    grant_login(response, {{"email", EMAIL}});
  };
  serve("/v1/auth/google/config", [](const Request&, Response& response) {
    response.send_json({{"client_id", GOOGLE_CLIENT_ID}});
  });
  serve("/v1/auth/google/verify", exchange);
  serve_signed_in("/v1/auth/google/link", exchange);
}

void CloudService::serve_browser_sessions() {
  serve_signed_in("/v1/browser/sessions", [this](const Request& request, Response& response) {
    if (request.method != "POST") return response.send(405);
    const std::lock_guard lock(mutex_);
    // Stands before the counter, so refused attempts do not show up in browser_sessions_created().
    if (connect_url_.empty()) return response.send(429, "daily limit reached");
    const std::string id = fmt::format("session-{}", ++browser_sessions_created_);
    open_browser_sessions_.insert(id);
    response.send_json(
        {{"session_id", id}, {"connect_url", connect_url_}, {"timeout_seconds", browser_timeout_seconds_}});
  });
  // Must be added after the entry without the trailing slash. A path such as
  // /v1/browser/sessions/session-1 fits both prefixes, and the other one would answer its DELETE
  // with 405.
  serve_signed_in("/v1/browser/sessions/", [this](const Request& request, Response& response) {
    if (request.method != "DELETE") return response.send(405);
    const std::lock_guard lock(mutex_);
    // erase() returns how many ids it removed: 1 gives 204, while an unknown or already released
    // id gives 404.
    response.send(open_browser_sessions_.erase(Path(request.path).filename()) ? 204 : 404);
  });
}

// Locks the mutex itself, so callers must not hold it. The consent is not used up: the same proof
// passes again until the next consent() replaces it.
bool CloudService::is_consented(const Json& proof) const {
  const std::lock_guard lock(mutex_);
  return consented_ && text_at(proof, "code") == GOOGLE_CODE &&
         consented_->query_value("client_id") == GOOGLE_CLIENT_ID &&
         consented_->query_value("redirect_uri") == text_at(proof, "redirect_uri") &&
         consented_->query_value("nonce") == text_at(proof, "nonce") &&
         consented_->query_value("code_challenge") == base64url_encode(sha256(text_at(proof, "code_verifier")));
}

// Also ends a revocation, so the token in the answer works for the requests that follow.
void CloudService::grant_login(Response& response, Json identity) {
  const std::lock_guard lock(mutex_);
  token_revoked_ = false;
  response.send_json(active_account(std::move(identity)));
}

}  // namespace vemra::test

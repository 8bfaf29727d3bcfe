/*
 * Signs in with Google, or links a Google account, by the authorisation-code flow with a callback
 * on this machine. The listener must start before the consent page opens, because its port is part
 * of the redirect address. The code that the browser brings back goes to the cloud service with
 * the PKCE verifier and the nonce, and the service answers with a login. One Authorization holds
 * the values that have to agree between the consent address and the exchange. The account is saved
 * last, once the answer has been decoded.
 */
#include "cloud/google_sign_in.h"

#include "async/cancellation.h"
#include "cloud/login.h"
#include "config/hosts.h"
#include "net/loopback_listener.h"
#include "util/digest.h"
#include "util/encoding.h"
#include "util/random.h"

namespace vemra {
namespace {

constexpr Duration SIGN_IN_LIMIT = 300s;
constexpr std::string_view CALLBACK_PATH = "/oauth/google/callback";
// Sixty-four hexadecimal digits hold 256 bits, and lie within the 43 to 128 characters that PKCE
// allows for a verifier.
constexpr size_t SECRET_DIGITS = 64;

// One authorisation-code request with PKCE.
struct Authorization {
  std::string client_id;
  std::string redirect_uri;
  // These three are drawn anew for each sign-in. The state must come back in the callback, the
  // nonce goes to both Google and the service, and the verifier is sent only in the exchange,
  // while the consent address carries its hash.
  std::string state = random_hex(SECRET_DIGITS);
  std::string nonce = random_hex(SECRET_DIGITS);
  std::string code_verifier = random_hex(SECRET_DIGITS);
};

std::string fetch_client_id(const std::string& base_url) {
  const HttpRequest request = CloudAccess{.base_url = base_url}.request("GET", "/v1/auth/google/config");
  const HttpResponse response = send_to_cloud(request, "failed to load Google login configuration");
  // Both statuses are taken to mean that the service offers no Google login, and end in the same
  // error as a blank client id. Other failures are reported with their status.
  if (response.status != 404 && response.status != 503) {
    require_success(response, "Google login config");
    auto client_id = decode_body(response, [](const Json& body) { return non_blank_at(body, "client_id"); });
    if (client_id) return std::move(*client_id);
  }
  throw Error("Google login is not configured");
}

std::string consent_url(const Authorization& authorization) {
  const QueryPairs query = {
      {"client_id", authorization.client_id},
      {"redirect_uri", authorization.redirect_uri},
      {"response_type", "code"},
      {"scope", "openid email"},
      {"state", authorization.state},
      {"nonce", authorization.nonce},
      {"code_challenge", base64url_encode(sha256(authorization.code_verifier))},
      {"code_challenge_method", "S256"},
      {"prompt", "select_account"},
  };
  return fmt::format("https://{}/o/oauth2/v2/auth?{}", hosts::GOOGLE_ACCOUNTS, form_encode(query));
}

std::string page_saying(std::string_view text) {
  return fmt::format("<!doctype html><title>Vemra</title><p>{}</p>", text);
}

// Any program or page can reach the listener, so a request without the state ends nothing.
std::string await_code(LoopbackListener& listener, const std::string& state) {
  std::string code;
  listener.serve([&](const LoopbackRequest& request) -> LoopbackReply {
    const Url& url = request.url;
    if (request.method == "GET" && url.path() == CALLBACK_PATH && url.query_value("state") == state) {
      // A refused consent arrives as an `error` without a code. It ends the wait with `code` still
      // empty, which is reported below as a cancelled login. With neither of the two, the reply is
      // 400 and the wait goes on.
      code = url.query_value("code").value_or("");
      if (!code.empty() || url.query_value("error")) {
        return {.body = page_saying("Return to vemra to finish signing in."), .is_last = true};
      }
    }
    return {.status = 400, .body = page_saying("Invalid callback. Return to vemra and try again.")};
  });
  if (code.empty()) throw Error("Google login cancelled");
  return code;
}

LoginResponse exchange_code(HttpRequest request, const Authorization& authorization, const std::string& code) {
  const Json proof = {
      {"code", code},
      {"code_verifier", authorization.code_verifier},
      {"redirect_uri", authorization.redirect_uri},
      {"nonce", authorization.nonce},
  };
  request.json = with_device_facts(proof, "desktop");
  const HttpResponse response = send_to_cloud(request, "Google login request failed");
  require_success(response, "Google login");
  return decode_login_response(response);
}

LoginResponse obtain_login(const CloudAccess& service, const GoogleSignIn& sign_in) {
  Authorization authorization{.client_id = fetch_client_id(service.base_url)};
  auto listener = with_context("failed to start Google login callback", [] { return LoopbackListener(); });
  authorization.redirect_uri = fmt::format("http://127.0.0.1:{}{}", listener.port(), CALLBACK_PATH);
  sign_in.open_consent_page(consent_url(authorization));
  const std::string code = await_code(listener, authorization.state);
  const std::string_view path = sign_in.link ? "/v1/auth/google/link" : "/v1/auth/google/verify";
  // The request takes its credentials from `service`: the device token for a link, none for a
  // plain sign-in.
  return exchange_code(service.request("POST", path), authorization, code);
}

}  // namespace

AuthSession sign_in_with_google(const GoogleSignIn& sign_in) {
  // This comes before the time limit and the browser, so a missing address or account fails at
  // once.
  const CloudAccess service =
      sign_in.link ? signed_in_access({.no_base_url = NO_SIGN_IN_SERVER, .signed_out = "sign in before linking Google"})
                   : anonymous_access(NO_SIGN_IN_SERVER);
  const LoginResponse login = with_timeout(SIGN_IN_LIMIT, "Google login timed out: no answer within five minutes",
                                           [&] { return obtain_login(service, sign_in); });
  // Saving lies outside the time limit, which therefore cannot run out between the service's
  // answer and the stored account.
  return save_login_credentials(service.base_url, login);
}

}  // namespace vemra

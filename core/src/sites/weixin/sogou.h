// The HTTP side of the Sogou search: its requests, the cookies of its answers, and the refusals that they carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "async/clock.h"
#include "net/http.h"
#include "util/json.h"

namespace vemra::weixin {

inline constexpr std::string_view USER_AGENT =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
    "Safari/537.36";
// Sogou's cookies are for the search host's parent domain.
inline constexpr std::string_view COOKIE_DOMAIN = "sogou.com";

// A GET of `url` as a desktop browser sends it, with no cookie, that follows redirects only within the search host
// over https. The fifth redirect of a chain fails with "too many Sogou redirects".
HttpRequest search_request(std::string url);

// The Set-Cookie headers of a response that belong to Sogou, in order, in the form of "Network.setCookies".
Json::array_t sogou_cookies(const HttpHeaders& headers);

// {ok: false, reason, http_status, retry_after_seconds} for a 429 or any status with a Retry-After, else nothing.
std::optional<Json> response_gate(int status, const std::optional<std::string>& retry_after);

// What a read of a result link presents so that Sogou takes it for the search's own click.
struct SearchSession {
  Json::array_t cookies;
  std::string referer;
  Instant created;
};

// Remembers, for an hour, the cookies and address of the result page that listed each of `page`'s results.
void record_search_session(const Json& page, const Json::array_t& cookies, std::string_view page_url);
std::optional<SearchSession> session_for(std::string_view link);

}  // namespace vemra::weixin

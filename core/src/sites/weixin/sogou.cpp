#include "sites/weixin/sogou.h"

#include <map>
#include <mutex>

#include "config/hosts.h"
#include "util/error.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra::weixin {
namespace {

constexpr int MAX_VISITED_BEFORE_REDIRECT = 4;
constexpr Duration SESSION_LIFETIME = 3600s;
constexpr size_t MAX_SESSIONS = 300;

bool is_visible_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c == '\t' || (c >= 32 && c <= 126); });
}

struct Cookie {
  std::string name;
  std::string value;
  std::optional<std::string> domain;
  std::string path = "/";
  bool secure = false;
  bool http_only = false;
};

// The attributes that a browser's cookie store is given; expiry is left to the browser's session.
std::optional<Cookie> parse_set_cookie(std::string_view header) {
  const std::vector<std::string_view> parts = split(header, ";");
  const auto pair = split_once(parts.front(), "=");
  if (!pair || trim(pair->first).empty()) return std::nullopt;
  Cookie cookie{std::string(trim(pair->first)), std::string(trim(pair->second))};
  for (size_t index = 1; index < parts.size(); ++index) {
    const auto [name, value] = split_once(parts[index], "=").value_or(std::pair(parts[index], std::string_view()));
    const std::string attribute = to_ascii_lower(trim(name));
    if (attribute == "domain" && !trim(value).empty()) {
      const std::string_view domain = trim(value);
      cookie.domain = to_ascii_lower(domain.starts_with('.') ? domain.substr(1) : domain);
    } else if (attribute == "path" && trim(value).starts_with('/')) {
      cookie.path = trim(value);
    } else if (attribute == "secure") {
      cookie.secure = true;
    } else if (attribute == "httponly") {
      cookie.http_only = true;
    }
  }
  return cookie;
}

Json cookie_parameters(const Cookie& cookie) {
  return {{"name", cookie.name},
          {"value", cookie.value},
          {"domain", cookie.domain ? "." + *cookie.domain : std::string(hosts::WEIXIN_SEARCH)},
          {"path", cookie.path},
          {"secure", cookie.secure},
          {"httpOnly", cookie.http_only}};
}

// Whole seconds from now until an RFC 2822 date such as "Wed, 21 Oct 2015 07:28:00 GMT", or nothing.
std::optional<int64_t> seconds_until_date(std::string_view text) {
  static constexpr std::string_view MONTHS[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string_view rest = trim(text);
  if (const auto comma = split_once(rest, ",")) rest = trim(comma->second);
  const std::vector<std::string_view> words = split_whitespace(rest);
  if (words.size() != 5) return std::nullopt;
  const auto day = parse_number<unsigned>(words[0]);
  const auto month = std::ranges::find(MONTHS, to_ascii_lower(words[1]));
  const auto year = parse_number<int>(words[2]);
  const std::vector<std::string_view> clock = split(words[3], ":");
  if (!day || month == std::end(MONTHS) || !year || clock.size() < 2 || clock.size() > 3) return std::nullopt;
  const auto hour = parse_number<unsigned>(clock[0]);
  const auto minute = parse_number<unsigned>(clock[1]);
  const auto second = clock.size() == 3 ? parse_number<unsigned>(clock[2]) : std::optional<unsigned>(0);
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;

  int64_t offset_minutes = 0;
  const std::string zone = to_ascii_upper(words[4]);
  if ((zone.starts_with('+') || zone.starts_with('-')) && zone.size() == 5) {
    const auto digits = parse_number<unsigned>(std::string_view(zone).substr(1));
    if (!digits) return std::nullopt;
    offset_minutes = (*digits / 100 * 60 + *digits % 100) * (zone[0] == '-' ? -1 : 1);
  } else if (!is_one_of(zone, {"GMT", "UT", "UTC", "Z"})) {
    return std::nullopt;
  }

  using namespace std::chrono;
  const year_month_day date{std::chrono::year(*year), std::chrono::month(month - std::begin(MONTHS) + 1),
                            std::chrono::day(*day)};
  if (!date.ok()) return std::nullopt;
  const auto moment = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second) - minutes(offset_minutes);
  // In whole seconds throughout: the clock's own unit holds only the years 1678 to 2262.
  return (moment - time_point_cast<seconds>(vemra::now())).count();
}

int64_t retry_after_seconds(const std::optional<std::string>& header) {
  if (!header) return 0;
  std::string_view digits = trim(*header);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (!digits.empty() && std::ranges::all_of(digits, is_ascii_digit)) {
    const auto value = parse_number<uint64_t>(digits);
    return value && *value <= INT64_MAX ? static_cast<int64_t>(*value) : 0;
  }
  return std::max<int64_t>(seconds_until_date(*header).value_or(0), 0);
}

struct Sessions {
  std::mutex mutex;
  std::map<std::string, SearchSession, std::less<>> by_link;
};

Sessions& sessions() {
  static Sessions shared;
  return shared;
}

bool is_live(const SearchSession& session, Instant moment) {
  return moment - session.created < SESSION_LIFETIME;
}

}  // namespace

HttpRequest search_request(std::string url) {
  HttpRequest request{.url = std::move(url), .headers = {{"User-Agent", std::string(USER_AGENT)}}};
  request.connect_timeout = 30s;
  request.timeout = 60s;
  request.allow_redirect = [visited = 1](const Url& target) mutable {
    if (visited++ > MAX_VISITED_BEFORE_REDIRECT) throw Error("too many Sogou redirects");
    return target.scheme() == "https" && target.host() == hosts::WEIXIN_SEARCH;
  };
  return request;
}

Json::array_t sogou_cookies(const HttpHeaders& headers) {
  Json::array_t cookies;
  for (const auto& [name, value] : headers) {
    if (name != "set-cookie" || !is_visible_ascii(value)) continue;
    const auto cookie = parse_set_cookie(value);
    if (!cookie || (cookie->domain && !is_one_of(*cookie->domain, {hosts::WEIXIN_SEARCH, COOKIE_DOMAIN}))) continue;
    cookies.push_back(cookie_parameters(*cookie));
  }
  return cookies;
}

std::optional<Json> response_gate(int status, const std::optional<std::string>& retry_after) {
  if (status != 429 && !retry_after) return std::nullopt;
  return Json{{"ok", false},
              {"reason", status == 429 ? "rate_limited" : "retry_after"},
              {"http_status", status},
              {"retry_after_seconds", retry_after_seconds(retry_after)}};
}

void record_search_session(const Json& page, const Json::array_t& cookies, std::string_view page_url) {
  Sessions& shared = sessions();
  const Instant moment = Clock::now();
  const std::scoped_lock lock(shared.mutex);
  std::erase_if(shared.by_link, [&](const auto& entry) { return !is_live(entry.second, moment); });
  if (shared.by_link.size() >= MAX_SESSIONS) shared.by_link.clear();
  for (const Json& result : array_at(page, "results")) {
    if (const auto link = string_at(result, "url"))
      shared.by_link.insert_or_assign(*link, SearchSession{cookies, std::string(page_url), moment});
  }
}

std::optional<SearchSession> session_for(std::string_view link) {
  Sessions& shared = sessions();
  const std::scoped_lock lock(shared.mutex);
  const auto found = shared.by_link.find(link);
  if (found == shared.by_link.end() || !is_live(found->second, Clock::now())) return std::nullopt;
  return found->second;
}

}  // namespace vemra::weixin

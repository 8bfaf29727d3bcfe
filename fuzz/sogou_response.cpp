// A response of Sogou's WeChat search: the address where its redirects ended, its headers and its page, in the
// charset that its Content-Type names. The page's text is UTF-8, every result is an article address that the read
// tool takes, and every cookie kept is Sogou's own.
#include "input.h"
#include "sites/weixin/article_url.h"
#include "sites/weixin/body_text.h"
#include "sites/weixin/result_page.h"
#include "sites/weixin/sogou.h"
#include "util/text.h"

namespace {

// The first line is the final address, then header lines up to a blank one, then the body.
vemra::HttpResponse response_of(std::string_view input) {
  vemra::HttpResponse response{.status = 200};
  const auto take_line = [&] {
    const auto [line, rest] = vemra::split_once(input, "\n").value_or(std::pair(input, std::string_view()));
    input = rest;
    return vemra::trim_end(line, "\r");
  };
  response.url = take_line();
  while (!input.empty()) {
    const std::string_view line = take_line();
    if (line.empty()) break;
    const auto [name, value] = vemra::split_once(line, ":").value_or(std::pair(line, std::string_view()));
    response.headers.emplace_back(vemra::to_ascii_lower(vemra::trim(name)), vemra::trim(value));
  }
  response.body = input;
  return response;
}

void check_cookies(const vemra::HttpResponse& response) {
  for (const vemra::Json& cookie : vemra::weixin::sogou_cookies(response.headers)) {
    const std::string& domain = vemra::text_at(cookie, "domain");
    if (!vemra::is_one_of(domain, {".sogou.com", ".weixin.sogou.com", "weixin.sogou.com"})) abort();
    if (vemra::text_at(cookie, "name").empty()) abort();
  }
}

void check_gate(const vemra::HttpResponse& response) {
  for (const int status : {200, 429}) {
    const auto gate = vemra::weixin::response_gate(status, response.header("retry-after"));
    if (gate && vemra::integer_at(*gate, "retry_after_seconds").value_or(-1) < 0) abort();
  }
}

void check_results(const vemra::Json& page, size_t limit) {
  const vemra::Json::array_t& results = vemra::array_at(page, "results");
  if (results.size() > limit) abort();
  for (const vemra::Json& result : results) {
    try {
      vemra::weixin::validate_article_url(vemra::text_at(result, "url"));
    } catch (const vemra::Error&) {
      abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vemra::HttpResponse response = response_of(vemra::text_of(data, size));
  check_cookies(response);
  check_gate(response);
  const std::string html = vemra::weixin::body_text(response);
  if (!vemra::is_valid_utf8(html)) abort();
  const size_t limit = 1 + size % 10;
  try {
    check_results(vemra::weixin::parse_results(html, response.url, {.query = "咖啡", .page = 1, .limit = limit}),
                  limit);
  } catch (const vemra::Error&) {
  }
  return 0;
}

#include "sites/weixin/search.h"

#include <algorithm>

#include "config/hosts.h"
#include "net/url.h"
#include "sites/common/archive/persist.h"
#include "sites/weixin/article_url.h"
#include "sites/weixin/body_text.h"
#include "sites/weixin/reading.h"
#include "sites/weixin/result_page.h"
#include "sites/weixin/retry.h"
#include "sites/weixin/sogou.h"
#include "util/text.h"

namespace vemra::weixin {
namespace {

constexpr int64_t MAX_PAGES = 3;
constexpr int64_t LAST_SOGOU_PAGE = 100;
constexpr int64_t RESULTS_PER_PAGE = 10;

std::string search_url(std::string_view query, int64_t page) {
  return fmt::format("https://{}/weixin?{}", hosts::WEIXIN_SEARCH,
                     form_encode({{"type", "2"}, {"query", std::string(query)}, {"page", std::to_string(page)}}));
}

// A Retry-After that is not plain text counts as none.
std::optional<std::string> retry_after_of(const HttpResponse& response) {
  auto value = response.header("retry-after");
  if (value && !std::ranges::all_of(*value, [](char c) { return c == '\t' || (c >= 32 && c <= 126); })) return {};
  return value;
}

// One attempt at one page. What throws is a request that failed.
Json search_page(std::string_view query, int64_t page, size_t limit) {
  const HttpResponse response = http_send(search_request(search_url(query, page)));
  if (auto gate = response_gate(response.status, retry_after_of(response))) return std::move(*gate);
  if (!response.is_success()) return {{"ok", false}, {"reason", "search_http_error"}, {"http_status", response.status}};
  const Json::array_t cookies = sogou_cookies(response.headers);
  Json value = parse_results(body_text(response), response.url, {query, page, limit});
  record_search_session(value, cookies, Url::parse(response.url).str());
  return value;
}

struct Collected {
  Json::array_t results;
  bool has_more = false;
  int64_t last_page = 0;
  std::optional<Json> failure;
};

Collected collect_pages(const SearchInput& input) {
  Collected collected{.last_page = input.page};
  const int64_t last_page = std::min(input.page + MAX_PAGES - 1, LAST_SOGOU_PAGE);
  for (int64_t page = input.page; page <= last_page; ++page) {
    collected.last_page = page;
    const auto wanted = static_cast<size_t>(input.num) - collected.results.size();
    const size_t limit = std::min<size_t>(wanted, RESULTS_PER_PAGE);
    Json value;
    try {
      value = retry_refused([&] { return search_page(input.query, page, limit); });
    } catch (const std::exception& failure) {
      collected.failure = Json{{"reason", "search_request_failed"}, {"message", failure.what()}};
      break;
    }
    if (bool_at(value, "ok") == false) {
      collected.failure = std::move(value);
      break;
    }
    collected.has_more = is_true_at(value, "has_more");
    for (Json& record : value["results"]) {
      const bool seen = std::ranges::any_of(
          collected.results, [&](const Json& kept) { return member(kept, "url") == member(record, "url"); });
      if (!seen) collected.results.push_back(std::move(record));
    }
    if (collected.results.size() >= static_cast<size_t>(input.num) || !collected.has_more) break;
  }
  return collected;
}

// Reads each result in turn, until one read is refused access: the rest are then left alone.
void read_results(const WeixinTool& tool, const SearchInput& input, const ToolContext& context, Collected& collected) {
  bool blocked = false;
  for (Json& record : collected.results) {
    if (blocked) {
      record["article"] = {{"ok", false}, {"reason", "not_attempted_after_access_block"}};
      continue;
    }
    const std::string link = string_at(record, "url").value_or("");
    Json article;
    try {
      article = read_article(tool, link, context, input.wait_seconds);
    } catch (const std::exception& failure) {
      article = {{"ok", false}, {"reason", "article_read_failed"}, {"message", failure.what()}, {"url", link}};
    }
    if (bool_at(article, "ok") == false && !collected.failure)
      collected.failure = Json{{"reason", "partial_article_failure"}};
    if (is_access_refusal(article)) {
      collected.failure = article;
      blocked = true;
    }
    record["article"] = std::move(article);
  }
}

}  // namespace

Json search(const WeixinTool& tool, const SearchInput& input, const ToolContext& context) {
  Collected collected = collect_pages(input);
  if (input.read && !collected.failure) read_results(tool, input, context, collected);

  Json result = {{"query", input.query},
                 {"page", input.page},
                 {"last_page", collected.last_page},
                 {"has_more", collected.has_more},
                 {"results", std::move(collected.results)}};
  if (collected.failure) {
    result["ok"] = false;
    result["reason"] = member(*collected.failure, "reason");
    result["failure"] = std::move(*collected.failure);
  }
  persist_site_tool_result(context, SITE, "searchResults", result);
  return result;
}

}  // namespace vemra::weixin

#include "sites/weixin/result_page.h"

#include <algorithm>

#include "formats/html/selector.h"
#include "net/url.h"
#include "sites/weixin/article_url.h"
#include "util/error.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra::weixin {
namespace {

// The text of every match, each part once, trimmed but with its inner white space as it stands.
std::string text_of(const HtmlNode& scope, std::string_view selector) {
  std::string text;
  for (const HtmlNode* match : select_outermost(scope, selector)) text += match->text();
  return std::string(trim(text));
}

Json failure(std::string_view reason, const Url& url) {
  return {{"ok", false}, {"reason", reason}, {"url", url.str()}};
}

std::optional<std::string_view> blocked_reason(const HtmlNode& root, const Url& url, std::string_view body) {
  if (contains(url.path(), "antispider") || select_first(root, "#seccodeImage, #tcaptcha_iframe"))
    return "challenge_required";
  // Results that merely mention these words are still results.
  if (select_first(root, ".news-list h3 a")) return std::nullopt;
  if (contains_any(body, {"请输入验证码", "安全验证", "完成验证"})) return "challenge_required";
  if (contains_any(body, {"访问过于频繁", "操作频繁"})) return "rate_limited";
  return std::nullopt;
}

bool is_this_search(const Url& url, std::string_view query) {
  return url.path() == "/weixin" && std::ranges::any_of(url.query_pairs(), [&](const auto& pair) {
           return pair.first == "query" && pair.second == query;
         });
}

// The page writes the time as a script call with the Unix seconds, or as text such as "3天前".
std::optional<std::string> published_at(const HtmlNode& item) {
  const std::vector<const HtmlNode*> times = select_outermost(item, ".s-p .s2");
  std::string text;
  bool has_script = false;
  for (const HtmlNode* time : times) {
    text += time->text();
    has_script = has_script || !select_all(*time, "script").empty();
  }
  constexpr std::string_view CALL = "timeConvert('";
  if (const auto call = split_once(text, CALL)) {
    std::string_view piece = call->second.substr(0, call->second.find(CALL));
    piece = piece.substr(0, piece.find('\''));
    if (const auto seconds = parse_number<int64_t>(piece)) {
      const bool representable = *seconds > -9'000'000'000 && *seconds < 9'000'000'000;
      return representable ? format_rfc3339(from_unix_seconds(*seconds),
                                            {.fraction_digits = 0, .offset = std::chrono::minutes(0)})
                           : "";
    }
  }
  if (has_script) return std::nullopt;
  return std::string(trim(text));
}

std::optional<Json> result_record(const HtmlNode& item, const Url& page_url) {
  const HtmlNode* anchor = select_first(item, "h3 a");
  const auto href = anchor ? anchor->attribute("href") : std::nullopt;
  if (!href) return std::nullopt;
  const auto link = page_url.resolve(*href);
  if (!link) throw Error("invalid result link {}", in_quotes(*href));
  try {
    validate_article_url(link->str());
  } catch (const std::exception&) {
    return std::nullopt;
  }
  Json record = {{"title", std::string(trim(anchor->text()))},
                 {"url", link->str()},
                 {"snippet", text_of(item, ".txt-info")},
                 {"author", text_of(item, ".s-p .all-time-y2")}};
  if (auto time = published_at(item)) record["published_at"] = std::move(*time);
  return record;
}

bool has_next_page(const HtmlNode& root) {
  return std::ranges::any_of(select_all(root, "a"),
                             [](const HtmlNode* anchor) { return trim(anchor->text()) == "下一页"; });
}

}  // namespace

Json parse_results(std::string_view html, std::string_view final_url, const ResultPageRequest& request) {
  const HtmlDocument document(html);
  const HtmlNode& root = document.root();
  const Url url = Url::parse(final_url);
  const std::string body = text_of(root, "body");

  if (const auto reason = blocked_reason(root, url, body)) return failure(*reason, url);
  if (!is_this_search(url, request.query)) return failure("unexpected_search_redirect", url);

  Json::array_t results;
  for (const HtmlNode* item : select_all(root, ".news-list > li")) {
    if (results.size() >= request.limit) break;
    if (auto record = result_record(*item, url)) results.push_back(std::move(*record));
  }
  if (results.empty() && !contains_any(body, {"没有找到", "未找到", "暂无相关", "找不到和"}))
    return failure("search_results_unavailable", url);
  return {{"query", request.query}, {"page", request.page}, {"results", results}, {"has_more", has_next_page(root)}};
}

}  // namespace vemra::weixin

#include "sites/weixin/tools/weixin_tool.h"

#include "embedded/weixin_tools.h"
#include "sites/common/arguments.h"
#include "sites/common/results.h"
#include "sites/weixin/article_url.h"
#include "sites/weixin/reading.h"
#include "sites/weixin/search.h"

namespace vemra::weixin {
namespace {

constexpr size_t MAX_QUERY_CHARS = 512;

// A JSON integer within 1 to `max`, or `fallback` when the member is absent.
int64_t bounded_integer(const Json& input, std::string_view key, int64_t max, int64_t fallback) {
  if (!input.contains(key)) return fallback;
  const auto value = as_integer(input[std::string(key)]);
  if (!value) throw Error("{} must be an integer", key);
  if (*value < 1 || *value > max) throw Error("{} must be between 1 and {}", key, max);
  return *value;
}

bool optional_bool(const Json& input, std::string_view key) {
  if (!input.contains(key)) return false;
  const auto value = as_bool(input[std::string(key)]);
  if (!value) throw Error("{} must be boolean", key);
  return *value;
}

Json result_of(const WeixinTool& tool, const Json& input, const ToolContext& context) {
  const int64_t wait_seconds = bounded_integer(input, "wait_seconds", 120, 30);
  if (tool.read) {
    const std::string url = required_string(input, "url");
    validate_article_url(url);
    return read_article(tool, url, context, wait_seconds);
  }
  SearchInput search_input{.query = bounded_string(input, "query", MAX_QUERY_CHARS)};
  search_input.num = bounded_integer(input, "num", 30, 10);
  search_input.page = bounded_integer(input, "page", 100, 1);
  search_input.read = optional_bool(input, "read");
  search_input.wait_seconds = wait_seconds;
  return search(tool, search_input, context);
}

}  // namespace

ToolResult call_weixin_tool(const WeixinTool& tool, const Json& input, const ToolContext& context) {
  return json_result(result_of(tool, input.is_object() ? input : Json::object(), context));
}

Tool make_weixin_tool(WeixinTool tool) {
  const std::string_view definition = tool.read ? "read_weixin_article.json" : "search_weixin_articles.json";
  return make_tool(embedded::WEIXIN_TOOLS.at(definition), [tool](const Json& input, const ToolContext& context) {
    return call_weixin_tool(tool, input, context);
  });
}

Tools weixin_tools(const SharedPage& page) {
  return {make_weixin_tool({.page = page}), make_weixin_tool({.page = page, .read = true})};
}

}  // namespace vemra::weixin

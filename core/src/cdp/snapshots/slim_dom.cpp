#include "cdp/snapshots/slim_dom.h"

namespace vemra {
namespace {

struct BlockRule {
  std::string_view opening;
  std::string_view closing;
  std::string_view replacement = "";
  bool keeps_opening_tag = false;
};

constexpr BlockRule BLOCK_RULES[] = {
    {.opening = "<head", .closing = "</head>", .replacement = "<head/>"},
    {.opening = "<script", .closing = "</script>"},
    {.opening = "<style", .closing = "</style>"},
    {.opening = "<noscript", .closing = "</noscript>"},
    {.opening = "<svg", .closing = "</svg>", .replacement = "…</svg>", .keeps_opening_tag = true},
};

std::string strip_blocks(std::string_view text, const BlockRule& rule) {
  std::string result;
  result.reserve(text.size());
  while (true) {
    const size_t begin = text.find(rule.opening);
    const size_t end = text.find(rule.closing, begin);
    if (end == std::string_view::npos) break;
    result += text.substr(0, rule.keeps_opening_tag ? text.find('>', begin) + 1 : begin);
    result += rule.replacement;
    text.remove_prefix(end + rule.closing.size());
  }
  result += text;
  return result;
}

}  // namespace

std::string slim_dom(std::string_view html) {
  std::string result(html);
  for (const BlockRule& rule : BLOCK_RULES) result = strip_blocks(result, rule);
  return result;
}

}  // namespace vemra

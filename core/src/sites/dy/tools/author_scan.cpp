/*
 * Turns the tool input into one read of a creator's page, then records the outcome and hands it
 * back. A failed read is recorded and returned just as a good one is, since nothing here looks at
 * `ok`.
 */
#include "sites/common/archive/persist.h"
#include "sites/common/arguments.h"
#include "sites/dy/entities/addresses.h"
#include "sites/dy/page/runtime.h"
#include "sites/dy/page/works.h"
#include "sites/dy/tools/tools.h"

namespace vemra::dy {
namespace {

constexpr int64_t MAX_CARDS = 100;

// A whole number from 1 up; anything else asks for the first screen.
std::optional<size_t> card_number(const Json& input) {
  const auto number = as_integer(member(input, "num"));
  if (!number || *number < 1) return std::nullopt;
  // The cap comes after the check for less than 1, so the cast never meets a negative number: 250
  // becomes 100, and 7 stays 7.
  return static_cast<size_t>(std::min(*number, MAX_CARDS));
}

}  // namespace

Json author_scan_tool(const PageSession& page, const Json& input, const ToolContext& context) {
  const std::string author = required_string(input, "author");
  const Json result =
      read_author(douyin_page(page), {.locator = author,
                                      .cards = card_number(input),
                                      .wait_seconds = std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0)});
  persist_site_tool_result(context, SITE_ID, "author_scan", result);
  return result;
}

}  // namespace vemra::dy

#include "sites/browser_script/overrides/repair.h"

#include <algorithm>

#include "util/text.h"

namespace vemra::browser_script {
namespace {

constexpr size_t MAX_SUMMARY_CHARS = 1024;

// Whether a text under "code", "error" or "reason", at any depth, passes the test.
bool any_failure_string(const Json& value, bool (&test)(std::string_view)) {
  if (!value.is_structured()) return false;
  for (const char* key : {"code", "error", "reason"}) {
    if (const auto text = string_at(value, key); text && test(*text)) return true;
  }
  return std::any_of(value.begin(), value.end(), [&](const Json& inner) { return any_failure_string(inner, test); });
}

bool names_non_repairable_failure(std::string_view text) {
  return contains_any(to_ascii_lower(text),
                      {"login", "captcha", "permission", "rate_limited", "rate limit", "rate-limit",
                       "security_verification", "security verification", "user_action_required", "user action",
                       "blank_or_throttled", "no_results", "empty_result"});
}

std::string reason_code(const Json& payload) {
  return string_at(payload, "reason").value_or(string_at(payload, "error").value_or("unknown_browser_tool_failure"));
}

bool is_repairable_reason(std::string_view code) {
  return is_one_of(code, {"stale_note", "search_failed", "not_profile_page", "navigation_failed", "page_access_failed",
                          "direct_open_failed", "open_profile_failed", "search_submit_failed", "extract_profile_failed",
                          "note_content_unavailable"}) ||
         code.ends_with("_selector_failed") || code.ends_with("_transition_failed") ||
         code.ends_with("_extraction_failed");
}

}  // namespace

std::optional<Json> payload_of(const ToolResult& result) {
  const auto* block = result.blocks.empty() ? nullptr : std::get_if<ToolText>(&result.blocks.front());
  return block ? try_parse_json(block->text) : std::nullopt;
}

bool is_repairable_browser_error(std::string_view text) {
  const std::string lower = to_ascii_lower(text);
  const bool beyond_a_script = contains_any(lower, {"login",
                                                    "captcha",
                                                    "security verification",
                                                    "security_verification",
                                                    "rate limit",
                                                    "rate_limit",
                                                    "permission",
                                                    "user action",
                                                    "blank_or_throttled",
                                                    "no_results",
                                                    "empty_result",
                                                    "query is required",
                                                    "missing ",
                                                    "invalid input",
                                                    "must be ",
                                                    "unsupported ",
                                                    "artifact",
                                                    "file system",
                                                    "filesystem",
                                                    "media processor",
                                                    "ocr ",
                                                    "provider",
                                                    "api key",
                                                    "configuration"});
  const bool about_the_page =
      contains_any(lower, {"selector", "dom", "javascript exception", "runtime.evaluate", "cdp command",
                           "target closed", "page script", "page transition", "search transition",
                           "search did not transition", "not a profile page", "not a search result page", "modal",
                           "element not found", "element is not", "click target", "search input", "navigation to "});
  const bool browser_timed_out =
      contains_any(lower, {"timed out", "timeout"}) && contains_any(lower, {"cdp", "navigation"});
  return !beyond_a_script && (about_the_page || browser_timed_out);
}

bool tool_result_is_repairable_failure(const ToolResult& result) {
  const Json payload = payload_of(result).value_or(Json());
  if (bool_at(payload, "ok") != false || any_failure_string(payload, names_non_repairable_failure)) return false;
  return is_repairable_reason(to_ascii_lower(reason_code(payload))) ||
         any_failure_string(payload, is_repairable_browser_error);
}

std::string tool_result_failure_summary(const ToolResult& result) {
  if (const auto payload = payload_of(result)) return reason_code(*payload);
  return std::string(first_chars(result.flat_text(), MAX_SUMMARY_CHARS));
}

Json recovery_directive(std::string_view site, std::string_view tool, const Json& input,
                        const std::optional<std::string>& active_script) {
  return {
      {"action", "browser_script"},
      {"same_page", true},
      {"original_tool", tool},
      {"original_input", input},
      {"active_script", active_script},
      {"save_as", {{"site", site}, {"tool", tool}, {"mode", "override"}}},
      {"instruction",
       "Inspect the live page with small browser_script probes, save a verified replacement for this exact tool, then "
       "retry the original tool once and continue the user's task. Do not repeat the original call before repair."}};
}

}  // namespace vemra::browser_script

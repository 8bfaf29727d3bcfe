#include "sites/common/results.h"

#include <algorithm>

#include "util/text.h"

namespace vemra {

ToolResult json_result(const Json& value) {
  ToolResult result = ToolResult::text(to_pretty_json(value));
  result.is_error = bool_at(value, "ok") == false || bool_at(value, "success") == false ||
                    is_one_of(to_ascii_lower(text_at(value, "status")), {"error", "failed"});
  return result;
}

namespace {

std::optional<std::string_view> own_gate(const Json& result) {
  constexpr std::string_view GATES[] = {"login_required", "challenge_required", "rate_limited"};
  for (const char* key : {"status", "error", "reason"}) {
    if (const auto* gate = std::ranges::find(GATES, text_at(result, key)); gate != std::end(GATES)) return *gate;
  }
  for (const std::string_view gate : GATES) {
    if (is_true_at(result, gate)) return gate;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> gate_reason(const Json& result) {
  if (const auto gate = own_gate(result)) return gate;
  // Read on a page that is not what it reads, as a post's address that went to a challenge, a result holds the page's
  // state, which names the gate.
  if (!is_true_at(result, "ok")) return own_gate(member(result, "page_state"));
  return std::nullopt;
}

bool is_terminal_state(const Json& result) {
  const std::string state = string_at(result, "status").value_or(text_at(result, "error"));
  return is_true_at(result, "ok") || gate_reason(result) || state == "empty";
}

Json failure_payload(std::string_view reason, Json result) {
  if (!result.is_object()) return result;
  result["ok"] = false;
  result.emplace("reason", reason);
  return result;
}

Path call_directory(const ToolContext& context) {
  return context.tool_dir.value_or(context.run_dir);
}

Json run_metadata(const ToolContext& context, bool with_media_dir) {
  Json run = {{"id", context.run_id}, {"dir", context.run_dir}};
  const Path base = call_directory(context);
  if (with_media_dir) run["media_dir"] = base / "site_media";
  if (base != context.run_dir) run["tool_dir"] = base;
  return run;
}

Json attach_run_metadata(Json value, const Json& run) {
  if (value.is_object()) value.emplace("run", run);
  return value;
}

}  // namespace vemra

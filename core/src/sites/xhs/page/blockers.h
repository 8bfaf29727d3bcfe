// The gates at which the site stops a tool, and what the model is told about them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// "login_required", "rate_limited" or "security_verification", if that is the result's `reason` or else its `error`.
std::optional<std::string> recovery_blocker(const Json& result);

// What `step` gives. If it throws: `failure` with `ok` false, the `error` and the page's diagnostics.
Json result_or_failure(const XhsPageRuntime& runtime, Json failure, const std::function<Json()>& step);
// Takes the tab to the site. Gives {ok: true}, or a failure for "login_required" or "page_access_failed".
Json pass_login_gate(const XhsPageRuntime& runtime);
// Brings diagnostics that are nested in `result` to its top, where they may make it a blocker.
void lift_diagnostics(Json& result);

// The result's `reason`, unless it gives none.
std::string reason_or(const Json& result, std::string_view fallback);

}  // namespace vemra::xhs

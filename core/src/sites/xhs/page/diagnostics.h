// Tells a step that merely failed from one that the site blocked, by what the tab shows. The findings become members of
// the step's failure object: `page_url`, `page_error`, `page_ocr_*` and, for a block, the `reason` "rate_limited" (with
// `recovery_tool`) or "security_verification".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// Leaves a sign-in failure alone, and reuses diagnostics that are nested in `failure`. It never fails.
void attach_page_failure_diagnostic(const XhsPageRuntime& runtime, Json& failure);
// The same, for a failure that is about to be returned.
Json diagnosed(const XhsPageRuntime& runtime, Json failure);

// Fresh diagnostics of the tab.
Json capture_diagnostics(const XhsPageRuntime& runtime);

// Whether the value, at any depth, says that the user has to sign in.
bool failure_is_login(const Json& value);
// The diagnostics at any depth: the first that show a block, else the first.
std::optional<Json> diagnostic_fields(const Json& value);
// Also records the target's own address and error as `page_url` and `page_error`.
void merge_diagnostics(Json& target, const Json& diagnostics);
// Merges the diagnostics found in `source`, if any, and classifies the target.
void copy_diagnostics(Json& target, const Json& source);
// Makes an object with a marker, or with one in its `page_ocr_text`, a failure with the block as its reason.
void classify_page_blocker(Json& value);

std::optional<std::string> detect_rate_limit_marker(std::string_view text);
std::optional<std::string> detect_security_verification_marker(std::string_view text);

}  // namespace vemra::xhs

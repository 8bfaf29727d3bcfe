#pragma once

#include <optional>
#include <string>

#include "agent/tool/result.h"

namespace vemra::browser_script {

// Fails at the first rule by which a script's result differs from what the built-in tool gives. Before activation the
// result must also hold something, since an empty one proves nothing.
void validate_override_result(std::string_view site, std::string_view tool, const Json& input, const Json& result,
                              bool before_activation);
// Whether a built-in tool's result keeps the same contract.
bool tool_result_succeeded(std::string_view site, std::string_view tool, const Json& input, const ToolResult& result);

// The contracts, for the table of overridable tools.
void check_douyin_search(const Json& input, const Json& result, bool before_activation);
void check_xhs_search(const Json& input, const Json& result, bool before_activation);
void check_xhs_get_notes(const Json& input, const Json& result, bool before_activation);
void check_xhs_author_scan(const Json& input, const Json& result, bool before_activation);

// The ids of the result's `notes`, in order.
std::vector<std::string> note_ids_of(const Json& result);

}  // namespace vemra::browser_script

#pragma once

#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra::browser_script {

inline constexpr size_t MAX_SCRIPT_BYTES = 512 * 1024;

// Expressions that run the body of an async function, and limit the size of its result and its error inside the
// browser. A program, in the control tab, is given `input` and `vemra`; a page script only `input`.
std::string bounded_program_expression(std::string_view script, const Json& input);
std::string bounded_page_expression(std::string_view script, const Json& input);

// From the value of either expression, gives what the script returned or throws what it threw.
Json decode_bounded_result(const Json& value);

}  // namespace vemra::browser_script

// Two calls have one signature when they name the same tool and their inputs differ at most in the order of keys.
#pragma once

#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra {

// 12 hex digits, for counting repeats within a run.
std::string tool_call_signature(std::string_view tool_name, const Json& input);
// 64 hex digits, which are stored with a learning and so must not give the input away.
std::string recovery_operation_signature(std::string_view tool_name, const Json& input);

}  // namespace vemra

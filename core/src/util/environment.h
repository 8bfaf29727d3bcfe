#pragma once

#include <optional>
#include <string>

namespace vemra {

// The variable exactly as it is set.
std::optional<std::string> env_raw(const char* name);
// The trimmed value. A blank variable counts as unset.
std::optional<std::string> env_value(const char* name);

}  // namespace vemra

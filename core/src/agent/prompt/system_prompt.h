#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemra {

// The rules, today's date, a section for each offered tool that needs one, and the run's own instructions.
std::string build_system_prompt(const std::vector<std::string_view>& tool_names, std::string_view extra_instructions);

}  // namespace vemra

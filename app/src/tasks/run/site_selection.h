// The sources that a person chose for a task: site ids, or "auto" alone for all of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemra {

inline constexpr std::string_view AUTO_SITES = "auto";

// The selection without repeats. Fails for an empty one, an unknown id, and "auto" among others.
std::vector<std::string> checked_sites(const std::vector<std::string>& selection);

// These take a checked selection.
bool is_auto(const std::vector<std::string>& selection);
std::vector<std::string> expand_sites(const std::vector<std::string>& selection);
// Where the task's tab begins. Empty when it stays blank.
std::string start_url_of(const std::vector<std::string>& selection);

}  // namespace vemra

#pragma once

#include <optional>
#include <string>

namespace vemra::github {

// The user's credential for the API host: VEMRA_GITHUB_TOKEN, GH_TOKEN or GITHUB_TOKEN, else the login of the `gh`
// program. It is looked up anew each time, and a failure only means that there is none.
std::optional<std::string> token();

}  // namespace vemra::github

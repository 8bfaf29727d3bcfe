#pragma once

#include <optional>
#include <string>

namespace vemra::github {

// The user's credential for the API host: VEMRA_GITHUB_TOKEN, GH_TOKEN or GITHUB_TOKEN, else the login of the `gh`
// program. The variables are read each time; `gh` is asked once a process, and again after `forget_login`. A failure
// only means that there is none.
std::optional<std::string> token();

// Makes the next `token` ask `gh` again: for when the API host refused its login, or when a request needs a login and
// `gh` had none, as the user may have signed in since.
void forget_login();

}  // namespace vemra::github

// Where browsers of the Chromium family and their profiles are found on this system.
#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

#include "util/path.h"

namespace vemra {

// The first that is installed, in order of preference.
std::optional<Path> find_installed_browser();
// Where the user's own profiles would be, in order of preference.
std::vector<Path> user_browser_profile_dirs();
// The running browser that has locked the profile. A lock that a crash left behind has no holder.
std::optional<pid_t> browser_profile_holder(const Path& user_data_dir);

}  // namespace vemra

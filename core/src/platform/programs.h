#pragma once

#include <optional>
#include <string_view>

#include "util/path.h"

namespace vemra {

bool is_executable_file(const Path& path);
// Looks only in the absolute entries of PATH, so that the working directory cannot supply a program.
std::optional<Path> find_on_path(std::string_view name);
// Where this program was when it started, even if an update has replaced it since.
const Path& own_executable();

}  // namespace vemra

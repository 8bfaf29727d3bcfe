#pragma once

#include <string_view>

namespace vemra {

// "MAJOR.MINOR.PATCH", from the project's CMakeLists.txt.
std::string_view app_version();

}  // namespace vemra

// X's own addresses, all built from its one origin.
#pragma once

#include <string>
#include <string_view>

namespace vemra::x {

inline constexpr std::string_view SITE_ID = "x";

// "https://x.com" and then `path`.
std::string x_url(std::string_view path);

}  // namespace vemra::x

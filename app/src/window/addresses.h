// The addresses of the window's own scheme.
#pragma once

namespace vemra {

inline constexpr char APP_SCHEME[] = "vemra";
inline constexpr char APP_ROOT_URL[] = "vemra://app/";
inline constexpr char PAGE_URL[] = "vemra://app/index.html";
// What follows is a file's absolute path.
inline constexpr char LOCAL_FILE_URL[] = "vemra://app/local";

}  // namespace vemra

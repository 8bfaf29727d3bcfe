#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace vemra {

// The file "NAME.md" of this folder, without its last line feed.
std::string_view prompt_file(std::string_view name);

// The same, with each "{}" filled in.
template <typename... Values>
std::string prompt_text(std::string_view name, const Values&... values) {
  return fmt::format(fmt::runtime(prompt_file(name)), values...);
}

}  // namespace vemra

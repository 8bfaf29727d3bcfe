#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <string_view>

namespace vemra {

namespace fs = std::filesystem;
using Path = fs::path;

// Whether `path` is `folder` or lies below it, component by component. Resolve links in both first.
bool is_within(const Path& path, const Path& folder);

}  // namespace vemra

// A path prints as it is, without quotes.
template <>
struct fmt::formatter<vemra::Path> : formatter<std::string_view> {
  auto format(const vemra::Path& path, format_context& context) const {
    return formatter<std::string_view>::format(path.native(), context);
  }
};

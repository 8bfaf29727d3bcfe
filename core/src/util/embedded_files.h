#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vemra {

struct EmbeddedFile {
  std::string_view path;
  std::string_view content;
};

// Files that `vemra_embed` (cmake/embed.cmake) put into the program. Not to be read during static initialisation.
struct EmbeddedFiles {
  std::span<const EmbeddedFile> files;

  std::optional<std::string_view> find(std::string_view path) const;
  // For a file that must be there.
  std::string_view at(std::string_view path) const;
};

}  // namespace vemra

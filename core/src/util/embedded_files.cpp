/*
 * Finds an embedded file by comparing its exact path with each entry in turn; for an unknown path,
 * find gives nullopt and at throws.
 */
#include "util/embedded_files.h"

#include <algorithm>

#include "util/error.h"

namespace vemra {

std::optional<std::string_view> EmbeddedFiles::find(std::string_view path) const {
  const auto found = std::ranges::find(files, path, &EmbeddedFile::path);
  if (found == files.end()) return std::nullopt;
  return found->content;
}

std::string_view EmbeddedFiles::at(std::string_view path) const {
  if (const auto content = find(path)) return *content;
  throw Error("no embedded file is named {}", path);
}

}  // namespace vemra

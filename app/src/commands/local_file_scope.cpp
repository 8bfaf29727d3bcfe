/*
 * Decides which local files the page may load. Links are resolved in the file's path and in the
 * allowed folders before the two are compared, so a link inside a folder does not admit a target
 * outside it.
 */
#include "commands/local_file_scope.h"

#include <fcntl.h>

#include <algorithm>

#include "util/error.h"
#include "util/files.h"

namespace vemra {
namespace {

// Empty when there is no such file.
Path real_path_of(const Path& path) {
  // With an error code, `canonical` returns an empty path on failure and does not throw.
  std::error_code ignored;
  return fs::canonical(path, ignored);
}

}  // namespace

void LocalFileScope::allow(Path folder) {
  allow_each([folder = std::move(folder)] { return std::vector{folder}; });
}

void LocalFileScope::allow_each(std::function<std::vector<Path>()> folders) {
  entries_.push_back(std::move(folders));
}

Descriptor LocalFileScope::open(const Path& path) const {
  // A relative path becomes an empty one, which the next check refuses as not a regular file.
  const Path real_path = path.is_absolute() ? real_path_of(path) : Path();
  if (!fs::is_regular_file(real_path) || !admits(real_path)) throw Error("the page may not load {}", path);
  // Opens the resolved path that was checked, not the one given. O_NOFOLLOW makes this fail if its
  // last part has become a link since.
  return open_file(real_path, O_RDONLY | O_NOFOLLOW);
}

bool LocalFileScope::admits(const Path& real_path) const {
  const auto holds_it = [&](const Path& folder) {
    // Resolved at every check, so a folder created later begins to count; a missing one holds
    // nothing.
    const Path real_folder = real_path_of(folder);
    return !real_folder.empty() && is_within(real_path, real_folder);
  };
  return std::ranges::any_of(entries_, [&](const auto& folders) { return std::ranges::any_of(folders(), holds_it); });
}

}  // namespace vemra

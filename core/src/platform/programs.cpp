#include "platform/programs.h"

#include <unistd.h>

#include "util/environment.h"
#include "util/text.h"

namespace vemra {
namespace {

Path find_own_executable() {
  std::error_code ignored;
  return fs::read_symlink("/proc/self/exe", ignored);
}

// Read before main: once the file has been replaced, the link names a deleted one.
const Path OWN_EXECUTABLE = find_own_executable();

}  // namespace

bool is_executable_file(const Path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<Path> find_on_path(std::string_view name) {
  const std::string search_path = env_raw("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  for (const Path folder : split(search_path, ":")) {
    if (folder.is_absolute() && is_executable_file(folder / name)) return folder / name;
  }
  return std::nullopt;
}

const Path& own_executable() {
  return OWN_EXECUTABLE;
}

}  // namespace vemra

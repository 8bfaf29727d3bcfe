#include "agent/local/paths.h"

#include <algorithm>

#include "config/paths.h"
#include "util/text.h"

namespace vemra {
namespace {

Path normalize_lexical(const Path& path) {
  const Path normal = path.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

}  // namespace

Path working_directory(const ToolContext& context) {
  std::error_code failure;
  const Path directory =
      fs::is_directory(context.run_dir, failure) ? fs::absolute(context.run_dir, failure) : fs::current_path(failure);
  return failure ? "." : normalize_lexical(directory);
}

Path absolutize(std::string_view path, const Path& base) {
  const auto in_home = strip_prefix(path, "~\\");
  return normalize_lexical(base /
                           (in_home ? expand_tilde_path(fmt::format("~/{}", *in_home)) : expand_tilde_path(path)));
}

bool within_roots(const Path& path, const AllowedRoots& roots) {
  return roots.empty() ||
         std::ranges::any_of(roots, [&](const Path& root) { return is_within(path, normalize_lexical(root)); });
}

}  // namespace vemra

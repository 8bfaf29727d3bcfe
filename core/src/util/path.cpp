/*
 * Tests containment on normalized path text: a relative path starting with ".." leads outside.
 */
#include "util/path.h"

namespace vemra {

bool is_within(const Path& path, const Path& folder) {
  const Path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
  return !folder.empty() && !relative.empty() && *relative.begin() != "..";
}

}  // namespace vemra

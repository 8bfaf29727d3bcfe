/*
 * Joins relative paths to the fixtures under SOURCE_DIR, or to BUILD_DIR.
 */
#include "support/paths.h"

namespace vemra::test {

Path fixture_path(const Path& relative) {
  return Path(SOURCE_DIR) / "tests/fixtures" / relative;
}

Path build_path(const Path& relative) {
  return Path(BUILD_DIR) / relative;
}

}  // namespace vemra::test

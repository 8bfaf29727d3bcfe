#pragma once

#include "util/path.h"

namespace vemra::test {

// A file or folder under tests/fixtures.
Path fixture_path(const Path& relative);
// A file of the build that this test belongs to, such as "bin/vemra".
Path build_path(const Path& relative);

}  // namespace vemra::test

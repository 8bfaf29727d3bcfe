#pragma once

#include "util/path.h"

namespace vemra::test {

// Every JSON and JSON Lines file below `root` parses, and none was kept aside as damaged. The browser's own files are
// not ours to check.
void expect_stored_files_parse(const Path& root);

}  // namespace vemra::test

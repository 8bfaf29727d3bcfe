#pragma once

#include "util/path.h"

namespace vemra {

// Has the desktop's file manager select the file, or where none answers, opens its folder. The file itself is never
// opened: it may be a program.
void reveal_in_file_manager(const Path& file);

}  // namespace vemra

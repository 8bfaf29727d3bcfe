#pragma once

#include <string>

#include "util/path.h"

namespace vemra {

// The POSIX shell that commands run in, found once.
const Path& shell_program();

// Tells the model which system and shell it is writing commands for.
std::string shell_runtime_prompt();

}  // namespace vemra

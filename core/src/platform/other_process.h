// Processes that are not our children.
#pragma once

#include <sys/types.h>

#include <string>

#include "async/clock.h"
#include "util/path.h"

namespace vemra {

// The arguments joined by spaces, which is all that is left of them once a program has set its title. Empty when the
// process is gone.
std::string process_command_line(pid_t pid);
// False too when the process is gone or may not be examined.
bool process_has_files_open_in(pid_t pid, const Path& folder);
// Asks the process to end, kills it if it still runs after `grace`, and waits until it is gone.
void end_process(pid_t pid, Duration grace);

}  // namespace vemra

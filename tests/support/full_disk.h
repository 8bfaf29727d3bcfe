#pragma once

#include <sys/resource.h>

#include "async/cancellation.h"

namespace vemra::test {

// Lowers a limit of this process, and of what it starts, until the result is destroyed.
ScopeExit lower_limit(int resource, rlim_t value);

// Writes fail after their first KiB, as on a disk that fills up.
ScopeExit fill_the_disk();

}  // namespace vemra::test

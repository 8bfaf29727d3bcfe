#pragma once

#include <sys/types.h>

#include <vector>

namespace vemra::bench {

// User and system time that these processes have used, in seconds. A process that has ended counts for nothing.
double cpu_seconds_of(const std::vector<pid_t>& processes);

}  // namespace vemra::bench

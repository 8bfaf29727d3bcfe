/*
 * Makes writes fail by lowering a process limit instead of using up real space.
 */
#include "support/full_disk.h"

#include <csignal>

namespace vemra::test {

ScopeExit lower_limit(int resource, rlim_t value) {
  rlimit old{};
  ::getrlimit(resource, &old);
  // The hard limit stays, since an unprivileged process could not raise it again to restore the
  // old value.
  const rlimit lowered{value, old.rlim_max};
  ::setrlimit(resource, &lowered);
  return ScopeExit([resource, old] { ::setrlimit(resource, &old); });
}

ScopeExit fill_the_disk() {
  // By default this signal ends the process; ignored, it lets the write fail with an error.
  std::signal(SIGXFSZ, SIG_IGN);
  return lower_limit(RLIMIT_FSIZE, 1024);
}

}  // namespace vemra::test

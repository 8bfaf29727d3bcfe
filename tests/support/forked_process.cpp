#include "support/forked_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <utility>

#include "util/error.h"
#include "util/log.h"

namespace vemra::test {

ForkedProcess::ForkedProcess(const std::function<void()>& work) : pid_(::fork()) {
  if (pid_ < 0) throw SystemError("failed to fork");
  if (pid_ == 0) ::_exit(log_failure("forked work failed", work) ? 0 : 1);
}

bool ForkedProcess::succeeded() {
  int status = -1;
  if (const pid_t pid = std::exchange(pid_, 0)) TEMP_FAILURE_RETRY(::waitpid(pid, &status, 0));
  return status == 0;
}

void ForkedProcess::kill() {
  if (pid_ == 0) return;
  ::kill(pid_, SIGKILL);
  succeeded();
}

}  // namespace vemra::test

/*
 * Inspects and ends processes by id, reading /proc for the facts and using a pidfd for signals and
 * waiting. A process may vanish at any step, so its absence counts as an answer and not as an
 * error.
 */
#include "platform/other_process.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "async/cancellation.h"
#include "platform/readiness.h"
#include "util/descriptor.h"

namespace vemra {
namespace {

Path process_folder(pid_t pid) {
  return Path("/proc") / std::to_string(pid);
}

// Unlike an id, the descriptor cannot come to mean another process.
void send_signal(const Descriptor& process, int signal) {
  // ESRCH means that the process has already ended, which is what the caller wants.
  if (::syscall(SYS_pidfd_send_signal, process.get(), signal, nullptr, 0) != 0 && errno != ESRCH)
    throw SystemError("failed to signal a process");
}

}  // namespace

std::string process_command_line(pid_t pid) {
  std::ifstream file(process_folder(pid) / "cmdline");
  std::string line;
  std::getline(file, line);
  // The kernel ends each argument with a NUL, so "ls\0-l\0" becomes "ls -l " with a space at the
  // end.
  std::ranges::replace(line, '\0', ' ');
  return line;
}

bool process_has_files_open_in(pid_t pid, const Path& folder) {
  std::error_code failure;
  // The links under fd name resolved paths, so the folder must be resolved too before they are
  // compared.
  const Path real_folder = fs::canonical(folder, failure);
  if (failure) return false;
  for (fs::directory_iterator entry(process_folder(pid) / "fd", failure), end; entry != end; entry.increment(failure)) {
    if (is_within(fs::read_symlink(entry->path(), failure), real_folder)) return true;
  }
  return false;
}

void end_process(pid_t pid, Duration grace) {
  const Descriptor process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (!process) {
    if (errno == ESRCH) return;
    throw SystemError("failed to watch a process");
  }
  send_signal(process, SIGTERM);
  // A pidfd becomes readable when its process exits, so this wait ends early if SIGTERM was
  // enough.
  if (try_within(grace, [&] { wait_until_readable(process.get()); })) return;
  send_signal(process, SIGKILL);
  wait_until_readable(process.get());
}

}  // namespace vemra

#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>

#include "async/cancellation.h"
#include "platform/timespec.h"
#include "util/files.h"

namespace vemra {
namespace {

// Interrupts the current thread's system calls from a chosen moment on. A waiting flock yields to nothing but a
// signal, and one signal could arrive just before the call, so it repeats.
class Interrupter {
 public:
  Interrupter() {
    [[maybe_unused]] static const int installed = install_empty_handler();
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGRTMIN;
    event._sigev_un._tid = ::gettid();
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) throw SystemError("failed to create a timer");
  }
  Interrupter(const Interrupter&) = delete;
  ~Interrupter() { ::timer_delete(timer_); }

  void begin_after(Duration delay) const {
    // A delay of zero would switch the timer off.
    const itimerspec schedule{.it_interval = to_timespec(1ms), .it_value = to_timespec(std::max<Duration>(delay, 1ns))};
    ::timer_settime(timer_, 0, &schedule, nullptr);
  }

 private:
  static int install_empty_handler() {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    return ::sigaction(SIGRTMIN, &action, nullptr);
  }

  timer_t timer_{};
};

Descriptor open_lock_file(const Path& path) {
  if (path.has_parent_path()) make_directories(path.parent_path());
  return open_file(path, O_RDWR | O_CREAT | O_NOFOLLOW, FileAccess::OwnerOnly);
}

// False when the lock is taken, or the wait for it was interrupted.
bool lock(const Descriptor& file, const Path& path, int flags) {
  if (::flock(file.get(), LOCK_EX | flags) == 0) return true;
  const int code = errno;
  if (code != EWOULDBLOCK && code != EINTR) throw SystemError(fmt::format("failed to lock {}", path), code);
  return false;
}

}  // namespace

FileLock::FileLock(const Path& path) : file_(open_lock_file(path)) {
  if (lock(file_, path, LOCK_NB)) return;
  const Interrupter interrupter;
  interrupter.begin_after(Clock::real_time_until(current_deadline()));
  const std::stop_callback on_stop(current_stop_token(), [&] { interrupter.begin_after(0s); });
  while (!lock(file_, path, 0)) throw_if_cancelled();
}

std::optional<FileLock> FileLock::try_lock(const Path& path) {
  Descriptor file = open_lock_file(path);
  if (!lock(file, path, LOCK_NB)) return std::nullopt;
  return FileLock(std::move(file));
}

FileLock::~FileLock() {
  // Closing alone is not enough while a child that is just starting still shares the descriptor.
  if (file_) ::flock(file_.get(), LOCK_UN);
}

}  // namespace vemra

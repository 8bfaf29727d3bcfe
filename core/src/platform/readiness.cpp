#include "platform/readiness.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "async/cancellation.h"
#include "platform/timespec.h"
#include "util/descriptor.h"

namespace vemra {
namespace {

// What a stop request writes to, to wake the current thread from its poll.
int thread_waker() {
  thread_local Descriptor waker;
  if (!waker) waker = Descriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!waker) throw SystemError("failed to create an event descriptor");
  return waker.get();
}

void wait_for_event(int descriptor, short event) {
  pollfd watched{descriptor, event};
  wait_until_ready({&watched, 1});
}

}  // namespace

void wait_until_ready(std::span<pollfd> watched) {
  const int waker = thread_waker();
  const std::stop_callback wake(current_stop_token(), [waker] { ::eventfd_write(waker, 1); });
  std::vector<pollfd> all(watched.begin(), watched.end());
  all.push_back({waker, POLLIN});

  do {
    throw_if_cancelled();
    const timespec left = to_timespec(Clock::real_time_until(current_deadline()));
    if (::ppoll(all.data(), all.size(), &left, nullptr) < 0 && errno != EINTR) throw SystemError("failed to poll");
    // A wake-up may be left over from work that was stopped earlier on this thread.
    if (eventfd_t count; all.back().revents) ::eventfd_read(waker, &count);
    std::copy_n(all.begin(), watched.size(), watched.begin());
  } while (std::ranges::none_of(watched, &pollfd::revents));
}

void wait_until_readable(int descriptor) {
  wait_for_event(descriptor, POLLIN);
}

void wait_until_writable(int descriptor) {
  wait_for_event(descriptor, POLLOUT);
}

void ignore_broken_pipes() {
  [[maybe_unused]] static const auto previous = std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace vemra

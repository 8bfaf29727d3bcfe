#include "support/expectations.h"

#include <thread>

#include "async/task.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {

std::string error_of(const std::function<void()>& work) {
  try {
    work();
    return "(no error)";
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

bool eventually(const std::function<bool()>& condition, Duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

void expect_interruptible(const std::function<void()>& wait, const std::function<void()>& reset) {
  if (reset) reset();
  EXPECT_FALSE(try_within(100ms, wait)) << "the wait ended before its deadline";

  if (reset) reset();
  Task waiter(wait);
  EXPECT_FALSE(try_within(100ms, [&] { waiter.get(); })) << "the wait ended before it was cancelled";
  waiter.cancel();
  EXPECT_EQ(error_of([&] { waiter.get(); }), "task was cancelled");
}

bool is_process_alive(pid_t pid) {
  try {
    return !contains(read_file(fmt::format("/proc/{}/status", pid)), "State:\tZ");
  } catch (const SystemError&) {
    return false;
  }
}

}  // namespace vemra::test

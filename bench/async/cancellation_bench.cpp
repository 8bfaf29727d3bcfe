/*
 * Measures how long a task takes to end when it is destroyed while blocked in a sleep, on a file
 * lock that the test itself holds, or on a child process.
 */
#include "async/sleep.h"
#include "async/task.h"
#include "bench/support/report.h"
#include "platform/file_lock.h"
#include "platform/run_process.h"
#include "support/expectations.h"
#include "support/temporary_home.h"

namespace vemra::bench {
namespace {

Sample time_to_cancel(std::function<void()> wait) {
  return [wait = std::move(wait)] {
    std::optional<Task<>> task(wait);
    // Gives the task time to reach its wait; the timing starts after this.
    sleep_for(20ms);
    return timed([&] { task.reset(); })();
  };
}

TEST(Cancellation, OfAWaitingTask) {
  const Path lock_file = test::home() / "lock";
  const FileLock held(lock_file);
  measure({"cancel a task that sleeps", 5}, time_to_cancel([] { sleep_for(NO_LIMIT); }));
  measure({"cancel a task that waits for a file lock", 5}, time_to_cancel([&] { const FileLock second(lock_file); }));
  measure({"cancel a task that waits for a child", 5}, time_to_cancel([] { run_process({"sleep", {"600"}}); }));
}

}  // namespace
}  // namespace vemra::bench

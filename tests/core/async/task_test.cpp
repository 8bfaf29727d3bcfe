/*
 * Runs work on other threads through single tasks, groups, queues and parallel loops, and checks
 * what becomes of results, failures and cancelled work. Jobs that would sleep for ever stand in
 * for long work, so a missing cancellation shows as a test that hangs.
 */
#include "async/task.h"

#include "async/parallel.h"
#include "async/sleep.h"
#include "async/task_group.h"
#include "async/work_queue.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(Task, GivesItsResultOrItsFailure) {
  EXPECT_EQ(*Task([] { return std::make_unique<int>(7); }).get(), 7);
  EXPECT_EQ(error_of([] { Task([] { throw Error("broken"); }).get(); }), "broken");
}

TEST(TaskGroup, SurvivesAFailureAndUnwindsEverythingAtShutDown) {
  std::atomic<int> unwound = 0;
  const auto endless = [&] {
    const ScopeExit count([&] { ++unwound; });
    sleep_for(NO_LIMIT);
  };
  TaskGroup group;
  group.spawn("failing", [] { throw Error("broken"); });
  group.spawn("stopped alone", endless).request_stop();
  group.wait_until_idle();
  EXPECT_EQ(unwound, 1);

  group.spawn("stopped with the group", endless);
  group.shut_down();
  EXPECT_EQ(unwound, 2);
  // A group that was shut down does not run the body and hands back a source that is already
  // stopped.
  EXPECT_TRUE(group.spawn("too late", [] { FAIL(); }).stop_requested());
}

TEST(WorkQueue, WithOneThreadRunsJobsInOrderPastAFailure) {
  std::vector<int> order;
  WorkQueue queue("jobs", 1);
  for (int job = 0; job < 200; ++job) {
    queue.post([&, job] {
      // No lock is needed: one thread runs the jobs, and the list is read after the queue is idle.
      // Job 3 is added before it throws, so it counts among the 200.
      order.push_back(job);
      if (job == 3) throw Error("broken");
    });
    if (job % 50 == 0) queue.wait_until_idle();
  }
  queue.wait_until_idle();
  EXPECT_EQ(order.size(), 200);
  EXPECT_TRUE(std::ranges::is_sorted(order));
}

TEST(WorkQueue, ShuttingDownCancelsRunningJobsAndDropsWaitingOnes) {
  std::atomic<int> started = 0;
  WorkQueue queue("jobs", 2);
  for (int job = 0; job < 5; ++job) {
    queue.post([&] {
      ++started;
      sleep_for(NO_LIMIT);
    });
  }
  // Both threads must be busy first, so that the other three jobs are surely still waiting at the
  // shutdown.
  ASSERT_TRUE(eventually([&] { return started == 2; }));
  queue.shut_down();
  EXPECT_EQ(started, 2);
}

TEST(ParallelMap, KeepsTheOrderAndTheBound) {
  std::atomic<int> running = 0;
  const auto doubled = parallel_map(std::vector{9, 1, 5, 0, 2}, 2, [&](int item) {
    EXPECT_LE(++running, 2);
    // Unequal sleeps make later items finish first, as 1 does before 9.
    sleep_for(item * 1ms);
    --running;
    return item * 2;
  });
  EXPECT_THAT(doubled, ElementsAre(18, 2, 10, 0, 4));
}

TEST(ParallelMap, AFailureCancelsTheRest) {
  // With a bound of 3, index 2 starts beside two endless sleepers, which must be cancelled for the
  // call to return.
  const auto work = [](size_t index) { index == 2 ? throw Error("broken") : sleep_for(NO_LIMIT); };
  EXPECT_EQ(error_of([&] { parallel_for(100, 3, work); }), "broken");
  EXPECT_EQ(error_of([&] { windowed_for(100, 3, work); }), "broken");
}

}  // namespace
}  // namespace vemra::test

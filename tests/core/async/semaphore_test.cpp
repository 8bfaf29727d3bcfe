#include "async/semaphore.h"

#include "async/parallel.h"
#include "async/task.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(Semaphore, AnAbandonedWaitCostsNoPermit) {
  Semaphore semaphore(2);
  auto first = semaphore.acquire();
  const auto second = semaphore.try_acquire();
  EXPECT_FALSE(semaphore.try_acquire());
  expect_interruptible([&] { const auto third = semaphore.acquire(); });
  first.reset();
  EXPECT_TRUE(semaphore.try_acquire());
}

// The line keeps the order in which places were taken, however late the first of them comes to wait.
TEST(Semaphore, ServesPlacesInTheOrderInWhichTheyWereTaken) {
  Semaphore semaphore(1);
  std::optional<Semaphore::Place> first = semaphore.line_up();
  Semaphore::Place second = semaphore.line_up();
  EXPECT_FALSE(semaphore.try_acquire());
  Task later([&] { const auto permit = std::move(second).wait(); });
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(later.is_finished());

  auto permit = std::move(*first).wait();
  permit.reset();
  later.get();

  // One that leaves unserved lets the next on.
  first.emplace(semaphore.line_up());
  Task next([&] { const auto taken = semaphore.acquire(); });
  first.reset();
  next.get();
  EXPECT_TRUE(semaphore.try_acquire());
}

TEST(FairLock, KeepsThreadsApart) {
  FairLock lock;
  int count = 0;
  parallel_for(500, 8, [&](size_t) {
    const auto held = lock.acquire();
    const int seen = count;
    std::this_thread::sleep_for(10us);
    count = seen + 1;
  });
  EXPECT_EQ(count, 500);
}

}  // namespace
}  // namespace vemra::test

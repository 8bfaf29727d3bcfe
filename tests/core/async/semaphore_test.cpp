#include "async/semaphore.h"

#include "async/parallel.h"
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

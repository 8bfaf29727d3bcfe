/*
 * Puts blocking calls under cancellation and time limits and checks how they end. One table drives
 * the kinds of wait through the same harness, each with a clean-up that must finish. The later
 * tests check which limit or token a wait answers to, and that waits follow the adjustable clock.
 */
#include "async/cancellation.h"

#include "async/channel.h"
#include "async/parallel.h"
#include "async/semaphore.h"
#include "async/sleep.h"
#include "async/task.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

void wait_for_ever() {
  sleep_for(NO_LIMIT);
}

TEST(Cancellation, EndsEveryWaitAndRunsItsCleanUp) {
  Channel<int> empty;
  // With no room and no receiver, a send here has to wait.
  Channel<int> full(0);
  FairLock lock;
  const auto held = lock.acquire();
  OneShot<int> unset;
  Task endless(wait_for_ever);
  const std::map<std::string, std::function<void()>> waits = {
      {"sleep", wait_for_ever},
      {"poll", [] { poll_until(NO_LIMIT, 0s, [] { return false; }); }},
      {"receive", [&] { empty.receive(); }},
      {"send", [&] { full.send(1); }},
      {"lock", [&] { const auto permit = lock.acquire(); }},
      {"one shot", [&] { unset.wait(); }},
      {"task", [&] { endless.get(); }},
      {"parallel", [] { parallel_for(9, 3, [](size_t) { wait_for_ever(); }); }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    int cleaned_up = 0;
    expect_interruptible([&] {
      // A clean-up may itself wait, although its work is cancelled.
      const ScopeExit clean([&] {
        sleep_for(1ms);
        ++cleaned_up;
      });
      wait();
    });
    // The body runs twice inside expect_interruptible, so one finished clean-up per run makes two.
    EXPECT_EQ(cleaned_up, 2);
  }
}

TEST(Timeout, AnInnerLimitIsAnErrorAndTheOuterWorkGoesOn) {
  const auto error = with_timeout(1h, [] { return error_of([] { with_timeout(1ms, "too slow", wait_for_ever); }); });
  EXPECT_EQ(error, "too slow");
}

TEST(Timeout, AnOuterLimitPassesThroughInnerHandlers) {
  // The failure is recorded only if error_of returns, so the outer limit has to unwind past its
  // handler.
  const auto inner = [] { ADD_FAILURE() << error_of([] { with_timeout(1h, "inner", wait_for_ever); }); };
  EXPECT_EQ(error_of([&] { with_timeout(1ms, "outer", inner); }), "outer");
}

TEST(Timeout, BoundsShieldedWorkToo) {
  EXPECT_THROW(shielded(1ms, wait_for_ever), TimedOut);
}

TEST(UnlessStopped, TellsItsOwnTokenFromTheCallersCancellation) {
  std::stop_source source;
  EXPECT_EQ(unless_stopped(source.get_token(), [] { return 7; }), 7);
  expect_interruptible([&] { unless_stopped(source.get_token(), wait_for_ever); });

  Task waiter([&] { return unless_stopped(source.get_token(), wait_for_ever); });
  source.request_stop();
  EXPECT_FALSE(waiter.get());
}

TEST(Clock, WaitsFollowAFasterClock) {
  // At this speed an hour takes 36 ms of real time, and the ten-minute polling step 6 ms.
  Clock::set_speed(100'000);
  const Instant start = Clock::now();
  sleep_for(1h);
  EXPECT_GE(Clock::now() - start, 1h);
  EXPECT_FALSE(poll_until(1h, 10min, [] { return false; }));
}

}  // namespace
}  // namespace vemra::test

// Kills the program at random moments of a run that reads, archives, comments and publishes, and starts it again each
// time. Repeat a sequence with --gtest_random_seed=SEED.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "async/sleep.h"
#include "bench/support/report.h"
#include "support/killed_run/killed_run.h"

namespace vemra::bench {
namespace {

constexpr int KILLS = 100;

TEST(KilledRuns, HundredRandomKills) {
  const unsigned seed = testing::UnitTest::GetInstance()->random_seed();
  fmt::print("seed {}\n", seed);
  std::mt19937 random(seed);
  test::KilledRuns runs;

  // A whole run gives the span in which the moments are chosen.
  const double whole_ms = timed([&] {
    runs.start();
    runs.finish();
  })();
  std::uniform_int_distribution<int64_t> moment(0, static_cast<int64_t>(whole_ms));

  std::map<std::string, int> endings;
  int after_comment = 0;
  for (int kill = 0; kill < KILLS && !HasFailure(); ++kill) {
    const int64_t after_ms = moment(random);
    runs.start();
    sleep_for(1ms * after_ms);
    runs.kill_and_restart();
    const bool commented = runs.has_commented();
    const std::string status = runs.check_what_was_stored();
    fmt::print("kill {}: after {} ms{}, {}\n", kill + 1, after_ms, commented ? " and the comment" : "", status);
    std::fflush(stdout);
    ++endings[status];
    after_comment += commented ? 1 : 0;
    runs.finish();
  }
  runs.expect_no_comment_sent_twice();
  fmt::print("{} of {} kills came after the comment had been sent\n", after_comment, KILLS);
  for (const auto& [status, count] : endings) fmt::print("{}: {} kills\n", status, count);
}

}  // namespace
}  // namespace vemra::bench

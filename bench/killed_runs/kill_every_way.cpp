/*
 * Picks the moments at which a write is killed and tallies how the rounds end, while the
 * KilledWrites object it is given runs them. One whole write is timed first, because that span
 * bounds the random moments. The staged kills come next, then the random ones, then the race and
 * the cut after the submit, which are not in the printed tally.
 */
#include "bench/killed_runs/kill_every_way.h"

#include <cstdio>
#include <map>
#include <random>

namespace vemra::bench {
namespace {

using enum test::WriteStage;

constexpr int KILLS = 100;

}  // namespace

void kill_every_way(test::KilledWrites& writes) {
  const test::WriteKind& kind = writes.kind();
  const unsigned seed = testing::UnitTest::GetInstance()->random_seed();
  std::mt19937 random(seed);
  // A whole write gives the span in which the moments are chosen.
  const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(writes.time_a_write());
  fmt::print("{}: seed {}, a whole write takes {} ms\n", kind.name, seed, whole.count());
  std::fflush(stdout);

  std::vector<test::WriteStage> stages = {Prepared, Reserved, SubmitReceived, Observing};
  // A kind that types keys has five stages and so ten staged kills, as each stage runs with and
  // without a new browser. The others have four and eight.
  if (kind.keys_typed) stages.insert(stages.begin(), Typing);
  std::map<std::string, int> endings;
  int kills = 0;
  int doubles = 0;
  const auto tally = [&](const test::RoundEnding& ending) {
    ++kills;
    fmt::print("{} kill {}: killed {}, then {}, {} sent\n", kind.name, kills, ending.killed_at,
               to_string(ending.receipt), ending.received);
    std::fflush(stdout);
    // Counts rounds, not surplus writes: a round in which three were received adds one.
    doubles += ending.received > 1 ? 1 : 0;
    ++endings[fmt::format("killed {}, then {}, {} sent, answered {}", ending.killed_at, to_string(ending.receipt),
                          ending.received, ending.answered)];
  };
  for (const test::WriteStage stage : stages) {
    for (const bool new_browser : {false, true}) tally(writes.kill_round(stage, new_browser));
  }
  const int staged = kills;
  std::uniform_int_distribution<int64_t> moment(0, whole.count());
  // A failure ends these rounds early, so the summary uses the running count rather than KILLS.
  for (int kill = 0; kill < KILLS && !testing::Test::HasFailure(); ++kill) {
    tally(writes.kill_round(Random, random() % 3 == 0, std::chrono::milliseconds(moment(random))));
  }
  writes.race();
  writes.cut_after_submit();

  fmt::print("{}: {} kills, {} at the stages and {} at random moments; {} counted two\n", kind.name, kills, staged,
             kills - staged, doubles);
  for (const auto& [ending, count] : endings) fmt::print("  {:4} {}\n", count, ending);
  std::fflush(stdout);
}

}  // namespace vemra::bench

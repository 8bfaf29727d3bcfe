/*
 * Adds up runs and time per stage under one lock, and turns two snapshots into a report of what
 * ran between them.
 */
#include "media/timing.h"

#include <cmath>

namespace vemra {
namespace {

// Rounds to whole milliseconds: 1.23456 s gives 1235 / 1000 = 1.235.
double rounded_seconds(Duration duration) {
  return std::round(to_seconds(duration) * 1000) / 1000;
}

}  // namespace

void TimingRecord::record(std::string_view stage, Duration duration) {
  if (stage.empty()) return;
  const std::lock_guard lock(mutex_);
  StageTiming& timing = stages_[std::string(stage)];
  ++timing.count;
  timing.total += duration;
}

TimingSnapshot TimingRecord::snapshot() const {
  const std::lock_guard lock(mutex_);
  return stages_;
}

Json timing_delta(const TimingSnapshot& before, const TimingSnapshot& after) {
  Json delta = Json::object();
  for (const auto& [stage, later] : after) {
    // A stage that first ran after `before` was taken counts from zero.
    const StageTiming earlier = before.contains(stage) ? before.at(stage) : StageTiming{};
    // Leaving out stages without a new run also keeps the division below from dividing by zero.
    if (later.count <= earlier.count) continue;
    const auto count = static_cast<int64_t>(later.count - earlier.count);
    const Duration total = later.total - earlier.total;
    delta[stage] = {{"count", count}, {"total_s", rounded_seconds(total)}, {"avg_s", rounded_seconds(total / count)}};
  }
  return delta;
}

}  // namespace vemra

// Where the time of a tool call goes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "async/clock.h"
#include "util/json.h"

namespace vemra {

struct StageTiming {
  uint64_t count = 0;
  Duration total{};
};

using TimingSnapshot = std::map<std::string, StageTiming>;

// How often each stage ran and how long it took. Any thread may use it.
class TimingRecord {
 public:
  void record(std::string_view stage, Duration duration);
  TimingSnapshot snapshot() const;

 private:
  mutable std::mutex mutex_;
  TimingSnapshot stages_;
};

// Records its own lifetime as one run of `stage`, however the scope is left.
class StageTimer {
 public:
  StageTimer(TimingRecord& record, std::string_view stage) : record_(record), stage_(stage) {}
  StageTimer(const StageTimer&) = delete;
  ~StageTimer() { record_.record(stage_, Clock::now() - start_); }

 private:
  TimingRecord& record_;
  std::string stage_;
  Instant start_ = Clock::now();
};

// {"download": {"avg_s": 0.875, "count": 2, "total_s": 1.75}}, for the stages that ran between the two.
Json timing_delta(const TimingSnapshot& before, const TimingSnapshot& after);

}  // namespace vemra

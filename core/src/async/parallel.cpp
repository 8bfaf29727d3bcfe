#include "async/parallel.h"

#include <algorithm>
#include <atomic>

#include "async/cancellation.h"
#include "async/one_shot.h"
#include "async/task_group.h"

namespace vemra {

void parallel_for(size_t count, size_t max_parallel, const std::function<void(size_t)>& work) {
  if (count == 0) return;
  std::atomic<size_t> next = 0;
  std::atomic<size_t> finished = 0;
  OneShot<> outcome;
  const auto take_turns = [&] {
    try {
      for (size_t index = next++; index < count && !outcome.is_set(); index = next++) {
        throw_if_cancelled();
        work(index);
        if (++finished == count) outcome.set();
      }
    } catch (const std::exception&) {
      outcome.fail(std::current_exception());
    }
  };

  TaskGroup workers;
  for (size_t left = std::clamp<size_t>(max_parallel, 1, count); left > 0; --left)
    workers.spawn("parallel work", take_turns);
  outcome.wait();
}

}  // namespace vemra

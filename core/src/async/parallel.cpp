/*
 * Spreads indexed calls over the threads of a local task group while the caller waits. In
 * `parallel_for` the workers draw indices from a shared counter, while `windowed_for` starts a
 * thread for each index and holds back the next start. Both declare their shared state before the
 * group, so its destructor has joined the workers before that state goes, even when a failure is
 * thrown.
 */
#include "async/parallel.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "async/cancellation.h"
#include "async/condition.h"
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
        // Counts calls that ended, not indices drawn, so the gate opens only after the last one to
        // end.
        if (++finished == count) outcome.set();
      }
    } catch (const std::exception&) {
      outcome.fail(std::current_exception());
    }
  };

  TaskGroup workers;
  // For 3 indices, a limit of 8 starts 3 workers and a limit of 0 starts one.
  for (size_t left = std::clamp<size_t>(max_parallel, 1, count); left > 0; --left)
    workers.spawn("parallel work", take_turns);
  outcome.wait();
}

void windowed_for(size_t count, size_t window, const std::function<void(size_t)>& work) {
  std::mutex mutex;
  Condition changed;
  std::vector<bool> ended(count);
  std::exception_ptr failure;
  const auto run = [&](size_t index) {
    std::exception_ptr failed;
    try {
      work(index);
    } catch (const std::exception&) {
      failed = std::current_exception();
    }
    const std::lock_guard lock(mutex);
    ended[index] = true;
    if (!failure) failure = failed;
    changed.notify_all();
  };
  // Waited for in order, so all before `index` have ended too.
  const auto await_end = [&](size_t index) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return ended[index] || failure; });
    if (failure) std::rethrow_exception(failure);
  };

  TaskGroup workers;
  window = std::max<size_t>(window, 1);
  for (size_t index = 0; index < count; ++index) {
    // With a window of 3, index 5 waits for index 2.
    if (index >= window) await_end(index - window);
    workers.spawn("windowed work", std::bind_front(run, index));
  }
  // With 10 indices and a window of 3, the loop above has awaited 0 to 6, which leaves 7 to 9.
  for (size_t index = count > window ? count - window : 0; index < count; ++index) await_end(index);
}

}  // namespace vemra

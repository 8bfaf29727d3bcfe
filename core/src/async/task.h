#pragma once

#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

#include "async/cancellation.h"
#include "async/one_shot.h"

namespace vemra {

// Work on a thread of its own, under its own stop token and no deadline. Destroying a task cancels and joins it, so
// the work may refer to whatever was declared before the task.
template <typename T = void>
class Task {
 public:
  template <std::invocable Work>
  explicit Task(Work work)
      : thread_([outcome = outcome_, work = std::move(work)](std::stop_token token) mutable {
          const CancellationScope scope(std::move(token), NEVER);
          run(work, *outcome);
        }) {}

  void cancel() { thread_.request_stop(); }
  bool is_finished() const { return outcome_->is_set(); }

  // Waits for the result, which can be taken once, or throws what the work threw. A task that was cancelled gives an
  // ordinary error, since its waiter was not.
  T get() {
    auto& result = outcome_->wait();
    if constexpr (!std::is_void_v<T>) return std::move(result);
  }

 private:
  using Outcome = OneShot<std::conditional_t<std::is_void_v<T>, std::monostate, T>>;

  template <typename Work>
  static void run(Work& work, Outcome& outcome) {
    try {
      if constexpr (std::is_void_v<T>) {
        work();
        outcome.set();
      } else {
        outcome.set(work());
      }
    } catch (const Cancelled&) {
      outcome.fail(std::make_exception_ptr(Error("task was cancelled")));
    } catch (...) {
      outcome.fail(std::current_exception());
    }
  }

  std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();
  std::jthread thread_;
};

template <typename Work>
Task(Work) -> Task<std::invoke_result_t<Work&>>;

}  // namespace vemra

#pragma once

#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "async/condition.h"

namespace vemra {

// A value or a failure that is set once and awaited by any number of threads. Later settings are ignored.
// `OneShot<>` carries nothing: it is a gate that opens once.
template <typename T = std::monostate>
class OneShot {
 public:
  void set(T value = {}) {
    const std::lock_guard lock(mutex_);
    if (!settled()) value_.emplace(std::move(value));
    changed_.notify_all();
  }

  void fail(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    if (!settled()) failure_ = std::move(failure);
    changed_.notify_all();
  }

  bool is_set() const {
    const std::lock_guard lock(mutex_);
    return settled();
  }

  // Gives the value or throws the failure. A sole waiter may move the value out.
  T& wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return settled(); });
    if (failure_) std::rethrow_exception(failure_);
    return *value_;
  }

 private:
  bool settled() const { return value_.has_value() || failure_; }

  mutable std::mutex mutex_;
  Condition changed_;
  std::optional<T> value_;
  std::exception_ptr failure_;
};

}  // namespace vemra

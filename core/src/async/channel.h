#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "async/condition.h"

namespace vemra {

// A queue between threads.
template <typename T>
class Channel {
 public:
  explicit Channel(size_t capacity = SIZE_MAX) : capacity_(capacity) {}

  // Waits for room. False when the channel is closed.
  bool send(T item) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || items_.size() < capacity_; });
    return push(std::move(item));
  }

  // False when the channel is full or closed.
  bool try_send(T item) {
    const std::lock_guard lock(mutex_);
    return items_.size() < capacity_ && push(std::move(item));
  }

  // Waits for an item. Empty once the channel is closed and drained. Cancelled work still gets what is queued.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !items_.empty(); });
    return pop();
  }

  std::optional<T> try_receive() {
    const std::lock_guard lock(mutex_);
    return pop();
  }

  void close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  bool push(T&& item) {
    if (closed_) return false;
    items_.push_back(std::move(item));
    changed_.notify_all();
    return true;
  }

  std::optional<T> pop() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::in_place, std::move(items_.front()));
    items_.pop_front();
    changed_.notify_all();
    return item;
  }

  const size_t capacity_;
  std::mutex mutex_;
  Condition changed_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace vemra

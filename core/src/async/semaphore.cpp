/*
 * Serves waiters in line: each holds a list node, and takes a permit only when its node is in
 * front and a permit is free. Leaving the line and giving back a permit wake all waiters, because
 * only the front one can go on.
 */
#include "async/semaphore.h"

#include <utility>

#include "async/cancellation.h"

namespace vemra {

Semaphore::Place::Place(Place&& other) noexcept
    : semaphore_(std::exchange(other.semaphore_, nullptr)), place_(other.place_) {}

Semaphore::Place::~Place() {
  // Null after a move, or once `wait` has left the line.
  if (!semaphore_) return;
  const std::lock_guard lock(semaphore_->mutex_);
  leave();
}

void Semaphore::Place::leave() {
  semaphore_->queue_.erase(place_);
  semaphore_->changed_.notify_all();
  semaphore_ = nullptr;
}

Semaphore::Permit Semaphore::Place::wait() && {
  Semaphore& semaphore = *semaphore_;
  std::unique_lock lock(semaphore.mutex_);
  // Declared after `lock`, so it runs while the mutex is still held, as `leave` requires, even
  // when the wait throws.
  const ScopeExit leave_queue([&] { leave(); });
  semaphore.changed_.wait(lock, [&] { return semaphore.available_ > 0 && place_ == semaphore.queue_.begin(); });
  // The wait above returns without checking for cancellation if its condition already holds.
  throw_if_cancelled();
  --semaphore.available_;
  return Permit(&semaphore);
}

Semaphore::Place Semaphore::line_up() {
  const std::lock_guard lock(mutex_);
  return {*this, queue_.emplace(queue_.end())};
}

Semaphore::Permit Semaphore::acquire() {
  return line_up().wait();
}

Semaphore::Permit Semaphore::try_acquire() {
  const std::lock_guard lock(mutex_);
  // Permits that waiters in line will take don't count as free: with 2 available and 2 waiting,
  // this gives null.
  if (available_ <= queue_.size()) return nullptr;
  --available_;
  return Permit(this);
}

void Semaphore::release() {
  const std::lock_guard lock(mutex_);
  ++available_;
  changed_.notify_all();
}

}  // namespace vemra

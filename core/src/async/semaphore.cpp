#include "async/semaphore.h"

#include "async/cancellation.h"

namespace vemra {

Semaphore::Permit Semaphore::acquire() {
  std::unique_lock lock(mutex_);
  const auto place = queue_.emplace(queue_.end());
  const ScopeExit leave_queue([&] {
    queue_.erase(place);
    changed_.notify_all();
  });
  changed_.wait(lock, [&] { return available_ > 0 && place == queue_.begin(); });
  throw_if_cancelled();
  --available_;
  return Permit(this);
}

Semaphore::Permit Semaphore::try_acquire() {
  const std::lock_guard lock(mutex_);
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

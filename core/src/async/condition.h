#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace vemra {

// A condition variable whose wait can be cancelled. The other waits in this folder are built on it.
class Condition {
 public:
  // Returns once `ready` holds, even in cancelled work. Returning or throwing, it leaves `lock` held.
  void wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
  void notify_all() { changed_.notify_all(); }

 private:
  std::condition_variable_any changed_;
};

}  // namespace vemra

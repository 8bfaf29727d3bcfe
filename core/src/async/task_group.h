#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "async/condition.h"

namespace vemra {

// Owns background work that nobody waits for. A failure is logged under the work's name. Declare a group after the
// members that its work uses, so that it is destroyed first.
class TaskGroup {
 public:
  TaskGroup() = default;
  ~TaskGroup() { shut_down(); }

  // Starts `work` on a thread of its own; `request_stop` on the result cancels it. After `shut_down` nothing starts,
  // and the result is already stopped.
  std::stop_source spawn(std::string name, std::function<void()> work);
  // Waits until no work is running.
  void wait_until_idle();
  // Cancels all work and waits until it has unwound. Not to be called from that work.
  void shut_down();

 private:
  struct Member {
    std::jthread thread;
    bool finished = false;
  };

  bool is_idle() const;

  std::mutex mutex_;
  Condition changed_;
  std::list<Member> members_;
  bool closed_ = false;
};

}  // namespace vemra

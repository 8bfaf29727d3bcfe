#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "async/task_group.h"

namespace vemra {

// Starts jobs in the order of posting, on at most `max_threads` threads, which exist only while there are jobs. A job
// that waits its turn holds no thread. A failure is logged under the queue's name.
class WorkQueue {
 public:
  WorkQueue(std::string name, size_t max_threads) : name_(std::move(name)), max_threads_(max_threads) {}
  ~WorkQueue() { shut_down(); }

  void post(std::function<void()> job);
  void wait_until_idle() { workers_.wait_until_idle(); }
  // Cancels the running jobs, waits for them to unwind, and drops the others and all later ones.
  void shut_down();

 private:
  std::function<void()> next_job();

  const std::string name_;
  const size_t max_threads_;
  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  size_t threads_ = 0;
  bool closed_ = false;
  TaskGroup workers_;
};

}  // namespace vemra

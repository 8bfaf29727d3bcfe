/*
 * Lets a bounded number of workers drain one queue of jobs. Each `post` adds a worker until the
 * limit is reached, and a worker takes job after job until none is left.
 */
#include "async/work_queue.h"

#include "util/log.h"

namespace vemra {

void WorkQueue::post(std::function<void()> job) {
  const std::lock_guard lock(mutex_);
  if (closed_) return;
  jobs_.push_back(std::move(job));
  if (threads_ == max_threads_) return;
  workers_.spawn(name_, [this] {
    while (const auto next = next_job()) log_failure(name_, next);
  });
  ++threads_;
}

void WorkQueue::shut_down() {
  // Outlives the lock below, so the dropped jobs are destroyed without the mutex held.
  std::deque<std::function<void()>> dropped;
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(jobs_);
  }
  workers_.shut_down();
}

// A worker that gets no job has been counted out, and must end.
std::function<void()> WorkQueue::next_job() {
  const std::lock_guard lock(mutex_);
  if (jobs_.empty()) {
    // Counted out under the same lock that found the queue empty; otherwise a job posted in
    // between could be left without a worker.
    --threads_;
    return nullptr;
  }
  auto job = std::move(jobs_.front());
  jobs_.pop_front();
  return job;
}

}  // namespace vemra

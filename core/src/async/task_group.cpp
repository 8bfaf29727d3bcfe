/*
 * Runs each piece of work on its own thread and keeps a list of the threads. A thread ends by
 * marking its member finished under the mutex and notifying, which is what `wait_until_idle` and
 * `shut_down` wait for. Finished members are removed by a later `spawn` or by `shut_down`, since a
 * thread cannot join itself.
 */
#include "async/task_group.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "async/cancellation.h"
#include "util/log.h"

namespace vemra {
namespace {

void run_to_end(std::string_view name, std::stop_token token, const std::function<void()>& work) {
  const CancellationScope scope(std::move(token), NEVER);
  try {
    log_failure(name, work);
  } catch (const Cancelled&) {
    log_debug("{} was cancelled", name);
  }
}

}  // namespace

std::stop_source TaskGroup::spawn(std::string name, std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  if (closed_) {
    std::stop_source stopped;
    stopped.request_stop();
    return stopped;
  }
  // Removing a member joins its thread, which can be done under the mutex because a finished
  // thread no longer needs it.
  members_.remove_if([](const Member& member) { return member.finished; });

  // Joins the list only once its thread has started.
  std::list<Member> fresh(1);
  // The thread keeps this reference; it stays valid because splicing moves the list node without
  // moving the member.
  Member& member = fresh.front();
  member.thread =
      std::jthread([this, &member, name = std::move(name), work = std::move(work)](std::stop_token token) mutable {
        // What the work holds is released before it counts as finished.
        run_to_end(name, std::move(token), std::exchange(work, nullptr));
        const std::lock_guard finishing(mutex_);
        member.finished = true;
        changed_.notify_all();
      });
  members_.splice(members_.end(), fresh);
  return member.thread.get_stop_source();
}

void TaskGroup::wait_until_idle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return is_idle(); });
}

void TaskGroup::shut_down() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  std::vector<std::stop_source> running;
  // These copies share the threads' stop states, so they stay usable if the list changes while the
  // mutex is free.
  for (Member& member : members_) running.push_back(member.thread.get_stop_source());
  // Stop callbacks run right here, and may call back into the group.
  lock.unlock();
  for (const std::stop_source& source : running) source.request_stop();

  // Without its own scope, a cancelled caller would be thrown out of the wait below before the
  // work has unwound.
  const CancellationScope shield({}, NEVER);
  lock.lock();
  changed_.wait(lock, [this] { return is_idle(); });
  members_.clear();
}

bool TaskGroup::is_idle() const {
  return std::ranges::all_of(members_, &Member::finished);
}

}  // namespace vemra

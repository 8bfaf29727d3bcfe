/*
 * Keeps a stop token and a deadline for the current thread, and runs work under tighter or
 * separate ones. `CancellationScope` swaps them in and puts the outer pair back, so scopes must
 * end in reverse order on the thread that made them. A new thread starts with neither a token that
 * can stop nor a deadline.
 */
#include "async/cancellation.h"

#include <algorithm>
#include <utility>

#include "util/log.h"

namespace vemra {
namespace {

thread_local std::stop_token thread_token;
thread_local Instant thread_deadline = NEVER;

// Runs `work` so that `extra_token` stops it as well as the thread's own token.
void run_under_both(const std::stop_token& extra_token, const std::function<void()>& work) {
  // A thread has one token, so a third source joins the two. If either has already stopped, its
  // callback runs at once, and the check below throws before `work` starts.
  std::stop_source either;
  const auto stop = [&] { either.request_stop(); };
  const std::stop_callback on_own(thread_token, stop);
  const std::stop_callback on_extra(extra_token, stop);
  const CancellationScope scope(either.get_token(), thread_deadline);
  throw_if_cancelled();
  work();
}

}  // namespace

std::stop_token current_stop_token() {
  return thread_token;
}

Instant current_deadline() {
  return thread_deadline;
}

bool is_cancelled() {
  return thread_token.stop_requested() || (thread_deadline != NEVER && Clock::now() >= thread_deadline);
}

void throw_if_cancelled() {
  if (is_cancelled()) throw Cancelled();
}

CancellationScope::CancellationScope(std::stop_token token, Instant deadline)
    : outer_token_(std::exchange(thread_token, std::move(token))),
      outer_deadline_(std::exchange(thread_deadline, deadline)) {}

CancellationScope::~CancellationScope() {
  thread_token = std::move(outer_token_);
  thread_deadline = outer_deadline_;
}

bool detail::run_bounded(Instant deadline, const std::stop_token& extra_token, const std::function<void()>& work) {
  try {
    // The earlier deadline wins, so an inner limit cannot extend an outer one: 10 seconds asked
    // for with 3 left gives 3.
    const CancellationScope scope(thread_token, std::min(thread_deadline, deadline));
    extra_token.stop_possible() ? run_under_both(extra_token, work) : work();
    return true;
  } catch (const Cancelled&) {
    const bool ended_by_this_bound = extra_token.stop_requested() || Clock::now() >= deadline;
    // The scope above has ended by now, so `is_cancelled` asks about the caller's own token and
    // deadline. If those have ended too, the exception goes on outwards, even when this bound has
    // also passed.
    if (is_cancelled() || !ended_by_this_bound) throw;
    return false;
  }
}

void clean_up(const std::function<void()>& work, Duration limit) noexcept {
  log_failure("clean-up failed", [&] { shielded(limit, work); });
}

}  // namespace vemra

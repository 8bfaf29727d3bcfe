// Every thread runs under a stop token and a deadline, so no signature passes them. Each wait in this code base ends at
// once on either, by throwing `Cancelled`.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <type_traits>

#include "async/clock.h"
#include "util/error.h"

namespace vemra {

// Unwinds work that was cancelled or ran out of time. It is no std::exception, so that handlers of failures let it
// pass; clean-up belongs in destructors.
struct Cancelled {};

// What `with_timeout` throws when its own limit has passed.
class TimedOut : public Error {
 public:
  using Error::Error;
};

// What the current thread runs under. Only code that builds a new kind of wait needs these two.
std::stop_token current_stop_token();
Instant current_deadline();

// Whether the current work is cancelled or past its deadline.
bool is_cancelled();
// For long loops that never wait.
void throw_if_cancelled();

// Puts the current thread under another token and deadline while it lives. Prefer the functions below.
class CancellationScope {
 public:
  CancellationScope(std::stop_token token, Instant deadline);
  CancellationScope(const CancellationScope&) = delete;
  ~CancellationScope();

 private:
  std::stop_token outer_token_;
  Instant outer_deadline_;
};

namespace detail {

// Answers false when `work` was ended by `deadline` or `extra_token`, and not by what the caller runs under.
bool run_bounded(Instant deadline, const std::stop_token& extra_token, const std::function<void()>& work);

template <typename Work>
auto result_if_finished(Instant deadline, const std::stop_token& extra_token, Work& work) {
  if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
    return run_bounded(deadline, extra_token, std::ref(work));
  } else {
    std::optional<std::invoke_result_t<Work&>> result;
    run_bounded(deadline, extra_token, [&] { result.emplace(work()); });
    return result;
  }
}

}  // namespace detail

// Runs `work` for at most `limit`. Gives its result as an optional, or for work without one, whether it finished.
// An outer limit passes through as cancellation does.
template <typename Work>
auto try_within(Duration limit, Work&& work) {
  return detail::result_if_finished(deadline_after(limit), {}, work);
}

// Like `try_within`, for work that something else may end as well, by stopping `token`.
template <typename Work>
auto unless_stopped(const std::stop_token& token, Work&& work) {
  return detail::result_if_finished(NEVER, token, work);
}

// Runs `work` and gives its result, or throws `TimedOut` with `message` once `limit` has passed.
template <typename Work>
auto with_timeout(Duration limit, std::string_view message, Work&& work) {
  auto result = try_within(limit, work);
  if (!result) throw TimedOut(std::string(message));
  if constexpr (!std::is_void_v<std::invoke_result_t<Work&>>) return std::move(*result);
}

template <typename Work>
auto with_timeout(Duration limit, Work&& work) {
  return with_timeout(limit, "operation timed out", work);
}

// Runs `work` out of reach of the caller's cancellation and deadline, under a limit of its own.
template <typename Work>
auto shielded(Duration limit, Work&& work) {
  const CancellationScope shield({}, NEVER);
  return with_timeout(limit, work);
}

// For destructors: runs `work` shielded, and logs a failure in place of throwing it.
void clean_up(const std::function<void()>& work, Duration limit = 5s) noexcept;

// Runs `clean_up` when the scope is left, however that happens, unless it was dismissed.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> work, Duration limit = 5s) : work_(std::move(work)), limit_(limit) {}
  ScopeExit(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (work_) clean_up(work_, limit_);
  }

  void dismiss() { work_ = nullptr; }

 private:
  std::function<void()> work_;
  Duration limit_;
};

}  // namespace vemra

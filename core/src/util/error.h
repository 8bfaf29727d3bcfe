#pragma once

#include <fmt/format.h>

#include <cerrno>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace vemra {

// A failure, with the chain of failures that led to it. Derive from it only where a caller branches on the cause, and
// look for that type with `find_cause`.
class Error : public std::exception {
 public:
  explicit Error(std::string message);

  template <typename First, typename... Rest>
  Error(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest)
      : Error(fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...)) {}

  // Inside a handler: an error that says `context` and is caused by the exception being handled.
  static Error wrap(std::string context);

  // The whole chain, outermost first, joined by ": ".
  const char* what() const noexcept override { return chain_.c_str(); }
  // The outermost message alone.
  std::string_view message() const { return std::string_view(chain_).substr(0, message_size_); }
  // The next link of the chain, or null. It lives as long as this error.
  const std::exception* cause() const { return cause_; }

 private:
  std::string chain_;
  size_t message_size_;
  std::exception_ptr cause_owner_;
  const std::exception* cause_ = nullptr;
};

// A failed system call. It reads "CONTEXT: No such file or directory", or the reason alone without a context.
class SystemError : public Error {
 public:
  explicit SystemError(std::string_view context, int code = errno);
  int code() const { return code_; }

 private:
  int code_;
};

// The first link of the chain that is a `Cause`, or null.
template <typename Cause>
const Cause* find_cause(const std::exception& failure) {
  if (const auto* found = dynamic_cast<const Cause*>(&failure)) return found;
  const auto* error = dynamic_cast<const Error*>(&failure);
  return error && error->cause() ? find_cause<Cause>(*error->cause()) : nullptr;
}

// Runs `work`, and puts `context` in front of whatever failure it throws. Cancellation passes unchanged.
template <typename Work>
decltype(auto) with_context(std::string_view context, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::exception&) {
    throw Error::wrap(std::string(context));
  }
}

}  // namespace vemra

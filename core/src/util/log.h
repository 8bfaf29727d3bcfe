// The log goes to standard error. A message is a short lower-case phrase, and never holds a secret.
#pragma once

#include <fmt/format.h>

namespace vemra {

enum class LogLevel { Debug, Info, Warning, Error };

// Warnings and errors are written. VEMRA_LOG ("debug", "info", "warn", "error" or "off") moves that threshold.
void write_log(LogLevel level, fmt::string_view format, fmt::format_args arguments);

template <typename... Args>
void log_debug(fmt::format_string<Args...> format, Args&&... args) {
  write_log(LogLevel::Debug, format, fmt::make_format_args(args...));
}

template <typename... Args>
void log_info(fmt::format_string<Args...> format, Args&&... args) {
  write_log(LogLevel::Info, format, fmt::make_format_args(args...));
}

template <typename... Args>
void log_warning(fmt::format_string<Args...> format, Args&&... args) {
  write_log(LogLevel::Warning, format, fmt::make_format_args(args...));
}

template <typename... Args>
void log_error(fmt::format_string<Args...> format, Args&&... args) {
  write_log(LogLevel::Error, format, fmt::make_format_args(args...));
}

// Runs work whose failure must not stop the caller, and logs it as "WHAT: cause". Answers whether it succeeded.
// Cancellation passes.
template <typename Work>
bool log_failure(std::string_view what, Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& failure) {
    log_warning("{}: {}", what, failure.what());
    return false;
  }
}

}  // namespace vemra

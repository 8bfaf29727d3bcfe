#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/child_process.h"

namespace vemra {

struct RunOptions {
  // Without it the program reads an empty input. A program that closes its input before taking this is an error.
  std::optional<std::string> input;
  // How much of each stream the result keeps. The rest is read and dropped.
  size_t max_kept_bytes = 16 << 20;
  // Called with each piece as it arrives, kept or not.
  std::function<void(std::string_view)> on_output;
  std::function<void(std::string_view)> on_errors;
};

struct ProcessResult {
  ExitStatus status;
  // Raw bytes, which need not be valid UTF-8.
  std::string output;
  std::string errors;
};

// Runs a program until it has exited and both its pipes are closed. Bound it with `with_timeout`. However this ends,
// nothing of the program's process group is left.
ProcessResult run_process(const Command& command, const RunOptions& options = {});

}  // namespace vemra

#pragma once

#include <exception>
#include <optional>
#include <string>

namespace vemra {

// Runs `work`, and gives the text of its failure, if it fails. Cancellation passes.
template <typename Work>
std::optional<std::string> failure_of(Work&& work) {
  try {
    work();
    return std::nullopt;
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

}  // namespace vemra

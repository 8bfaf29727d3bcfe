// What must hold before a run begins. Its failures have codes, by which the page explains them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "llm/create_backend.h"
#include "util/error.h"

namespace vemra {

// Reads as the JSON text of {code, detail}.
Error preflight_error(std::string_view code, std::string_view detail);

// Runs `work`, and gives whatever failure it throws this code.
template <typename Work>
auto preflight(std::string_view code, Work&& work) {
  try {
    return work();
  } catch (const std::exception& failure) {
    throw preflight_error(code, failure.what());
  }
}

// Fails for an unknown provider, and for one that cannot be called for want of an account or a key.
SharedBackend checked_backend(const ModelWish& wish, std::string_view task_id = "");
// All that can be checked without the network. Gives the model that the run will use.
ModelChoice run_preflight(const ModelWish& wish, const std::vector<std::string>& sites);

// The coded form of a failure to get a connection or a tab.
Error browser_preflight_error(const std::exception& failure);

}  // namespace vemra

#pragma once

#include <string_view>

#include "llm/backend.h"
#include "llm/selection.h"

namespace vemra {

// The backend for one run, holding the credential as it is now. Without one it fails, saying how to supply it; it
// uses no network. `task_id` lets the provider group the run's requests.
SharedBackend create_llm_provider_for_task(const ModelWish& wish = {}, std::string_view task_id = "");

}  // namespace vemra

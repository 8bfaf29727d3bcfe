// GitHub, which is read over HTTP with the one tool `github_request`.
#pragma once

#include "sites/common/adapter.h"

namespace vemra::github {

NativeSiteAdapter native_adapter();

Tools github_tools();
// Calls the tool as a recorded run of its own.
Json run(const Json& input, const ProgressSender& progress = {});

}  // namespace vemra::github

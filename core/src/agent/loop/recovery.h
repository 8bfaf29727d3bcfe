#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vemra {

struct RecoveryOutcome {
  enum class Kind {
    NotNeeded,
    // The call is run once more; a second time for the same call, this counts as a failure.
    Recovered,
    // The step's other calls are skipped, and the run ends with a partial answer.
    Failed,
  };

  Kind kind = Kind::NotNeeded;
  // Why it failed.
  std::string reason;
};

// Asked after every tool call, whatever its result, to repair what the tool depends on, such as a lost tab. `retried`
// says that this call has been run a second time already. An error that it throws counts as `Failed`.
using ToolFailureRecovery = std::function<RecoveryOutcome(std::string_view tool_name, bool retried)>;

}  // namespace vemra

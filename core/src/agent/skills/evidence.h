#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra {

// A call that failed, and succeeded with the same input in a later step.
struct VerifiedRecovery {
  std::string failed_tool;
  std::string operation_signature;
  uint32_t failed_step = 0;
  uint32_t recovered_step = 0;

  bool operator==(const VerifiedRecovery&) const = default;
};

// What the run itself has seen of the two things that entitle the model to record a learning: that it has the skill
// in its context, and that a recovery really happened.
class SkillEvidence {
 public:
  void mark_skill_loaded(const std::string& name, uint32_t step);
  bool skill_loaded_before(const std::string& name, uint32_t step) const;
  void clear_loaded_skills();

  // Only the latest failure is followed. The skill tools and `browser_script` do not count.
  void record_tool_outcome(std::string_view tool_name, const Json& input, bool succeeded, uint32_t step);
  std::optional<VerifiedRecovery> verified_recovery() const;
  // So that one recovery backs one learning.
  void consume_verified_recovery(const VerifiedRecovery& recovery);

 private:
  struct FailedOperation {
    std::string operation_signature;
    uint32_t step = 0;
  };

  mutable std::mutex mutex_;
  std::map<std::string, uint32_t> loaded_skills_;
  std::optional<FailedOperation> failed_;
  std::optional<VerifiedRecovery> verified_;
};

}  // namespace vemra

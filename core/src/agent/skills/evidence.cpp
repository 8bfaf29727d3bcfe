/*
 * Tracks, under one mutex, the step at which each skill was loaded and the latest failed operation
 * with its later success. A failure replaces the pending one and discards an unused recovery. A
 * success with the same signature in a later step makes a verified recovery, which the caller
 * reads and then consumes.
 */
#include "agent/skills/evidence.h"

#include "agent/tool/signature.h"
#include "util/text.h"

namespace vemra {

void SkillEvidence::mark_skill_loaded(const std::string& name, uint32_t step) {
  const std::lock_guard lock(mutex_);
  loaded_skills_[name] = step;
}

bool SkillEvidence::skill_loaded_before(const std::string& name, uint32_t step) const {
  const std::lock_guard lock(mutex_);
  const auto loaded = loaded_skills_.find(name);
  // Strict, so a skill loaded in step 3 counts from step 4.
  return loaded != loaded_skills_.end() && loaded->second < step;
}

void SkillEvidence::clear_loaded_skills() {
  const std::lock_guard lock(mutex_);
  loaded_skills_.clear();
}

void SkillEvidence::record_tool_outcome(std::string_view tool_name, const Json& input, bool succeeded, uint32_t step) {
  if (is_one_of(tool_name, {"record_skill_learning", "browser_script", "read_skill"})) return;

  const std::string signature = recovery_operation_signature(tool_name, input);
  const std::lock_guard lock(mutex_);
  if (!succeeded) {
    failed_ = {signature, step};
    verified_.reset();
  } else if (failed_ && failed_->operation_signature == signature && failed_->step < step) {
    // failed_ stays set, so after a failure in step 4 and a success in step 6, another in step 7
    // moves recovered_step to 7.
    verified_ = {std::string(tool_name), signature, failed_->step, step};
  }
}

std::optional<VerifiedRecovery> SkillEvidence::verified_recovery() const {
  const std::lock_guard lock(mutex_);
  return verified_;
}

void SkillEvidence::consume_verified_recovery(const VerifiedRecovery& recovery) {
  const std::lock_guard lock(mutex_);
  // An outcome recorded since the caller's read can make the two differ, and then the newer state
  // is kept.
  if (verified_ != recovery) return;
  verified_.reset();
  failed_.reset();
}

}  // namespace vemra

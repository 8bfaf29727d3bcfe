#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "agent/skills/evidence.h"
#include "util/json.h"

namespace vemra {

inline constexpr std::array<const char*, 4> LESSON_KEYS = {"symptom", "root_cause", "recovery", "validation"};
inline constexpr size_t MAX_LESSON_TEXT_CHARS = 600;

// The model's own words, in the order of `LESSON_KEYS`.
using Lesson = std::array<std::string, LESSON_KEYS.size()>;

// What a run learnt from a verified recovery, for later runs to read.
struct SkillLearning {
  std::string id;
  std::string created_at;
  Lesson lesson;
  VerifiedRecovery evidence;
};

bool has_lesson_length(std::string_view text);
// Fails for a lesson that may hold a credential, or text that would steer the model that reads it.
void reject_unsafe_learning(const Lesson& lesson);
// Fails for anything that recording would not have produced.
void validate_stored_learning(const SkillLearning& learning);

// The stored form. Reading throws on a missing or mistyped key.
void to_json(OrderedJson& json, const SkillLearning& learning);
void from_json(const Json& json, SkillLearning& learning);

}  // namespace vemra

// A skill is a procedure that the model loads when it needs it. Each is a file in documents/, named for the skill.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemra {

struct SkillDefinition {
  std::string name;
  std::string description;
  // Whole, with its frontmatter.
  std::string document;
};

// Takes the name and description from the frontmatter, and fails unless the document is well formed.
SkillDefinition parse_skill(std::string_view document);

const std::vector<SkillDefinition>& skill_catalog();
// The name is trimmed. An unknown one is an error.
const SkillDefinition& skill_definition(std::string_view name);

}  // namespace vemra

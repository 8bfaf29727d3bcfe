#include "agent/prompt/system_prompt.h"

#include <algorithm>

#include "agent/local/shell_runtime.h"
#include "agent/prompt/texts.h"
#include "agent/skills/catalog.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra {
namespace {

std::string date_line() {
  // Not "%A", which follows the user's locale.
  constexpr std::string_view WEEKDAYS[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
  const Timestamp today = now();
  return fmt::format("Today's date is {} ({}).", format_local(today, "%Y-%m-%d"),
                     WEEKDAYS[std::stoi(format_local(today, "%w"))]);
}

std::string skills_section() {
  std::vector<std::string> lines;
  for (const SkillDefinition& skill : skill_catalog())
    lines.push_back(fmt::format("- `{}` — {}", skill.name, skill.description));
  return prompt_text("skills", join(lines, "\n"));
}

constexpr struct {
  std::string_view tool;
  std::string (*text)();
} TOOL_SECTIONS[] = {
    {"shell", shell_runtime_prompt},
    {"read_skill", skills_section},
    {"browser_script", [] { return prompt_text("browser_repair"); }},
};

}  // namespace

std::string build_system_prompt(const std::vector<std::string_view>& tool_names, std::string_view extra_instructions) {
  std::vector<std::string> sections = {prompt_text("base") + "\n", date_line()};
  for (const auto& [tool, text] : TOOL_SECTIONS) {
    if (std::ranges::count(tool_names, tool) > 0) sections.push_back(text());
  }
  if (!tool_names.empty())
    sections.push_back(
        fmt::format("Available tool names: `{}`. Tool schemas are provided separately.", join(tool_names, "`, `")));
  if (const auto extra = non_blank(extra_instructions)) sections.push_back("Additional instructions:\n\n" + *extra);
  return join(sections, "\n\n");
}

}  // namespace vemra

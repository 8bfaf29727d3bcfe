/*
 * Parses skill documents and serves the embedded ones as a catalog. skill_definition searches
 * skill_catalog, whose first call runs load_catalog, which passes the embedded skill documents
 * through parse_skill. The list is built once and then only read, so references into it stay valid
 * for the rest of the program. One malformed document, or one whose name differs from its file,
 * makes the whole load throw.
 */
#include "agent/skills/catalog.h"

#include <algorithm>

#include "embedded/agent_files.h"
#include "util/error.h"
#include "util/path.h"
#include "util/text.h"

namespace vemra {
namespace {

std::string_view without_quotes(std::string_view value) {
  // The size check keeps a lone quote character from counting as both ends.
  const bool quoted = value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
  return quoted ? value.substr(1, value.size() - 2) : value;
}

std::string frontmatter_value(std::string_view frontmatter, std::string_view key) {
  for (const std::string_view line : split_lines(frontmatter)) {
    const auto entry = split_once(line, ":");
    // A key with a blank value is passed over as if missing, but a pair of quotes is not blank, so
    // the result can still be empty.
    if (entry && trim(entry->first) == key && !is_blank(entry->second))
      return std::string(without_quotes(trim(entry->second)));
  }
  throw Error("skill frontmatter is missing `{}`", key);
}

bool is_skill_name(std::string_view name) {
  const auto is_word = [](std::string_view word) {
    // Refusing empty words rules out a hyphen at either end and two in a row.
    return !word.empty() &&
           std::ranges::all_of(word, [](char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'z'); });
  };
  return name.size() <= 64 && std::ranges::all_of(split(name, "-"), is_word);
}

std::vector<SkillDefinition> load_catalog() {
  std::vector<SkillDefinition> catalog;
  for (const EmbeddedFile& file : embedded::AGENT_FILES.files) {
    if (!file.path.starts_with("skills/documents/")) continue;
    // A file skills/documents/foo.md has to declare the name foo.
    const Path name = Path(file.path).stem();
    catalog.push_back(parse_skill(file.content));
    if (catalog.back().name != name) throw Error("bundled {} metadata does not match its catalog entry", name);
  }
  return catalog;
}

}  // namespace

SkillDefinition parse_skill(std::string_view document) {
  const std::string text = replace_all(document, "\r\n", "\n");
  // The views below point into text, which has to outlive them. Only the parsing sees the
  // normalised line ends, as the skill keeps the document unchanged.
  const auto opened = strip_prefix(text, "---\n");
  if (!opened) throw Error("skill document must start with YAML frontmatter");
  const auto parts = split_once(*opened, "\n---\n");
  if (!parts) throw Error("skill document has no closing frontmatter delimiter");
  const auto [frontmatter, body] = *parts;
  if (is_blank(body)) throw Error("skill document instruction is empty");

  SkillDefinition skill{frontmatter_value(frontmatter, "name"), frontmatter_value(frontmatter, "description"),
                        std::string(document)};
  if (!is_skill_name(skill.name))
    throw Error("invalid skill name {}; expected 1..=64 lowercase letters, digits, or single hyphens",
                in_quotes(skill.name));
  if (skill.description.empty() || count_chars(skill.description) > 1024)
    throw Error("skill description must contain 1..=1024 characters");
  return skill;
}

const std::vector<SkillDefinition>& skill_catalog() {
  // If loading throws, the static stays uninitialised and the next call tries again.
  static const std::vector<SkillDefinition> catalog = load_catalog();
  return catalog;
}

const SkillDefinition& skill_definition(std::string_view name) {
  std::vector<std::string_view> known;
  for (const SkillDefinition& skill : skill_catalog()) {
    if (skill.name == trim(name)) return skill;
    known.push_back(skill.name);
  }
  throw Error("unknown skill {}; available skills: {}", in_quotes(trim(name)), join(known, ", "));
}

}  // namespace vemra

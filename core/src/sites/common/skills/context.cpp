/*
 * Gathers a skill's manifest fields and note texts into one JSON value, and appends those notes to
 * an agent's base instructions.
 */
#include "sites/common/skills/context.h"

#include "util/log.h"
#include "util/text.h"

namespace vemra {

Json site_skill_context(const LoadedSiteSkill& skill) {
  const SiteSkillManifest& manifest = *skill.manifest;
  Json knowledge = Json::array();
  for (const std::string& path : manifest.notes) {
    const std::string content = skill.read_resource(path);
    knowledge.push_back({{"path", path}, {"content", content}});
  }
  return {{"id", manifest.id},
          {"name", manifest.name},
          {"domains", manifest.domains},
          {"knowledge", std::move(knowledge)},
          {"browserTools", manifest.browser_tools}};
}

std::string site_agent_instructions(std::string_view site_id, std::string_view base) {
  std::vector<std::string> notes;
  // The whole context is built before the first note is added, so a failure on the third note
  // leaves `notes` empty rather than half filled.
  log_failure(fmt::format("failed to load site skill notes site={}", site_id), [&] {
    const Json context = site_skill_context(find_site_skill(site_id));
    for (const Json& note : array_at(context, "knowledge")) notes.push_back(text_at(note, "content"));
  });
  std::erase_if(notes, is_blank);
  return std::string(trim(fmt::format("{}\n\n{}", trim(base), trim(join(notes, "\n\n")))));
}

}  // namespace vemra

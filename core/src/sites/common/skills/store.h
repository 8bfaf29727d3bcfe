// The site skills that there are: those built in from core/site_skills, and the folders under VEMRA_SITE_SKILLS_DIR
// (else "site-skills" in the application home). A local package replaces the built-in one of its id, and a broken one
// hides it. Local packages are read afresh at every call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sites/common/skills/manifest.h"
#include "util/path.h"

namespace vemra {

struct LoadedSiteSkill {
  std::shared_ptr<const SiteSkillManifest> manifest;
  // The real path of a local package. Empty for a built-in one.
  std::optional<Path> directory;

  // A text file of the package. No link leads out of it.
  std::string read_resource(std::string_view path) const;
};

LoadedSiteSkill find_site_skill(std::string_view id);

// Both in the order of their ids. A broken package is logged and left out.
std::vector<LoadedSiteSkill> available_site_skills();
std::vector<LoadedSiteSkill> site_skills_for_url(std::string_view url);

// From now on, browser actions on a skill's domains are paced as the platform of its id.
void pace_actions_by_site_skill();

}  // namespace vemra

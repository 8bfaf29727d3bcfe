// What the agent is told of a site skill.
#pragma once

#include <string>
#include <string_view>

#include "sites/common/skills/store.h"

namespace vemra {

// {id, name, domains, knowledge, browserTools}, with the whole text of every note. An unreadable note is an error.
Json site_skill_context(const LoadedSiteSkill& skill);

// `base` and then the site's knowledge notes. When they cannot be read, that is logged and `base` stands alone.
std::string site_agent_instructions(std::string_view site_id, std::string_view base);

}  // namespace vemra

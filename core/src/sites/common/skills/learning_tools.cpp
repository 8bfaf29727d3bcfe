/*
 * Builds three agent tools that share one tab and one list of permitted sites. One navigates and
 * reports the skills for the page it lands on, one reports them for the current page, and one runs
 * a skill's page function. The handlers check their JSON input and answer with JSON text. The
 * selection is checked before a page is loaded or a function run, and again for the address where
 * a navigation ends.
 */
#include "sites/common/skills/learning_tools.h"

#include <algorithm>

#include "embedded/site_skill_tools.h"
#include "net/url.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/common/skills/context.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

struct Scope {
  SharedPage page;
  std::vector<std::string> selected_sites;

  void require_selected(std::string_view site) const {
    if (std::ranges::count(selected_sites, site)) return;
    throw Error("platform {} is not selected for this task; ask the user to change the source selection", site);
  }

  // One unselected skill among the matches fails the whole lookup, even if another match is
  // selected. An address that no skill covers gives an empty list, which the caller must judge.
  std::vector<LoadedSiteSkill> skills_for(std::string_view url) const {
    auto skills = site_skills_for_url(url);
    for (const LoadedSiteSkill& skill : skills) require_selected(skill.manifest->id);
    return skills;
  }

  // The address is read once, so the reported `url` is the one the skills were matched with, even
  // if the tab moves on meanwhile.
  Json current_site_skill_contexts() const {
    const std::string url = page->current_url();
    Json contexts = Json::array();
    for (const LoadedSiteSkill& skill : skills_for(url)) contexts.push_back(site_skill_context(skill));
    return {{"url", url}, {"skills", std::move(contexts)}};
  }
};

std::string required_input(const Json& input, std::string_view key, std::string_view tool) {
  if (auto text = non_blank_at(input, key)) return std::move(*text);
  throw Error("{} requires a non-empty `{}`", tool, key);
}

ToolResult navigate_site(const Scope& scope, const Json& input, const ToolContext&) {
  const std::string address = required_input(input, "url", "navigate_site");
  const Url url = with_context("navigate_site URL is invalid", [&] { return Url::parse(address); });
  if (url.scheme() != "https" || url.has_credentials())
    throw Error("navigate_site requires an HTTPS URL without credentials");
  if (scope.skills_for(url.str()).empty()) throw Error("no installed site skill matches navigation URL: {}", address);

  navigate_https(*scope.page, url.str());
  // A redirect can end on another host, so the skills are looked up again for the address reached.
  // Landing on an unselected skill's site throws inside this call; landing where no skill applies
  // is caught below.
  const Json contexts = scope.current_site_skill_contexts();
  if (contexts["skills"].empty())
    throw Error("navigation left the declared site-skill domains: {}", to_json_text(contexts["url"]));
  return ToolResult::text(to_pretty_json(contexts));
}

ToolResult read_site_skills(const Scope& scope, const Json&, const ToolContext&) {
  return ToolResult::text(to_pretty_json(scope.current_site_skill_contexts()));
}

ToolResult run_browser_tool(const Scope& scope, const Json& input, const ToolContext& context) {
  const std::string site = required_input(input, "site_id", "run_site_browser_tool");
  scope.require_selected(site);
  const std::string tool = required_input(input, "tool_name", "run_site_browser_tool");
  const Json& arguments = member(input, "args");
  if (input.contains("args") && !arguments.is_object()) throw Error("run_site_browser_tool `args` must be an object");

  // The call holds views of `site` and `tool`, so both strings must stay alive until it returns.
  const Json result = invoke_browser_tool(scope.page, context, {site, tool, arguments},
                                          {.collect = true, .videos_in_background = true});
  return ToolResult::text(to_pretty_json(result));
}

}  // namespace

Tools scoped_site_learning_tools(SharedPage page, std::vector<std::string> selected_sites) {
  // `bind_front` stores a copy of the scope in each tool, so the tools do not depend on this
  // local.
  const Scope scope{std::move(page), std::move(selected_sites)};
  const EmbeddedFiles& definitions = embedded::SITE_SKILL_TOOLS;
  return {
      make_tool(definitions.at("navigate_site.json"), std::bind_front(navigate_site, scope)),
      make_tool(definitions.at("read_site_skills.json"), std::bind_front(read_site_skills, scope)),
      make_tool(definitions.at("run_site_browser_tool.json"), std::bind_front(run_browser_tool, scope)),
  };
}

}  // namespace vemra

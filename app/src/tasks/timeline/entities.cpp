#include "tasks/timeline/entities.h"

#include <algorithm>

#include "sites/common/archive/post_sources.h"
#include "sites/registry.h"
#include "util/text.h"

namespace vemra {
namespace {

// Found by the name alone, since a replay builds no tools. Sites that give a run none may use the same names.
std::string_view site_supplying(std::string_view tool_name) {
  for (const NativeSiteAdapter& site : native_site_adapters()) {
    const bool supplies_tools = site.browserless_tools || site.alt_tools;
    if (supplies_tools && std::ranges::count(site.commands, tool_name, &SiteCommand::tool) > 0) return site.id;
  }
  return "";
}

Json::array_t posts_in(std::string_view tool_name, const Json& input, const Json& result) {
  if (tool_name == "run_site_browser_tool")
    return records_for_site_tool(trim(text_at(input, "site_id")), trim(text_at(input, "tool_name")), result);
  return records_for_site_tool(site_supplying(tool_name), tool_name, result);
}

}  // namespace

Json result_entities(std::string_view tool_name, const Json& input, const Json& result) {
  Json entities = Json::array();
  if (result.is_null()) return entities;
  if (Json posts = posts_in(tool_name, input, result); !posts.empty())
    entities.push_back({{"type", "social_post_grid"}, {"data", {{"notes", std::move(posts)}}}});
  return entities;
}

}  // namespace vemra

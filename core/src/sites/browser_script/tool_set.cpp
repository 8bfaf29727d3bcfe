/*
 * Wraps a site's tools so that local overrides can stand in for them, and appends the script tool
 * that creates such overrides.
 */
#include "sites/browser_script/tool_set.h"

#include "config/paths.h"
#include "sites/browser_script/overrides/override_tool.h"
#include "sites/browser_script/overrides/registry.h"
#include "sites/browser_script/script_tool.h"
#include "sites/browser_script/scriptable_sites.h"

namespace vemra::browser_script {

Tools with_browser_script(std::string_view site, SharedPage page, SiteBlockerCheck site_blocker, Tools tools) {
  // Checked before the site name is copied into the runtime from which the overrides are located.
  validate_segment("site", site);
  const BrowserScriptRuntime runtime = {.site = std::string(site),
                                        .page = std::move(page),
                                        .site_blocker = std::move(site_blocker),
                                        .overrides_dir = vemra_home_dir() / "tool-overrides"};
  std::set<std::string> overridable;
  for (Tool& tool : tools) {
    // A script in its place would post without a receipt, perhaps for the second time.
    if (tool.name == "comment") continue;
    // A tool without a contract row is still wrapped below, but is not offered to the model as a
    // `save_as` target.
    if (find_overridable_tool(site, tool.name)) overridable.insert(tool.name);
    tool = with_local_override(runtime, std::move(tool));
  }
  // Added after the loop, when the set is complete. Growing `tools` inside the loop could
  // invalidate its iterators.
  tools.push_back(browser_script_tool(runtime, overridable));
  return tools;
}

}  // namespace vemra::browser_script

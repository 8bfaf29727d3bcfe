// The sites on which scripts may run, and the tools that a script may replace.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/json.h"

namespace vemra::browser_script {

// Whether `url` is plain https on the site's domain or under it. A site without a row allows nothing.
bool site_url_allowed(std::string_view site, std::string_view url);
// What the model is told about the results that the site's overrides must give.
std::string_view site_note(std::string_view site);

struct OverridableTool {
  std::string_view site;
  std::string_view tool;
  // Raise it when the built-in tool is mended: it then gets a try before an older override is used again.
  uint32_t builtin_revision;
  // Raise it when the result changes its shape: older overrides are then quarantined.
  uint32_t contract_version;
  void (*check_result)(const Json& input, const Json& result, bool before_activation);
};

// Null for a tool that cannot be overridden.
const OverridableTool* find_overridable_tool(std::string_view site, std::string_view tool);
// Both are 0 for such a tool.
uint32_t builtin_tool_revision(std::string_view site, std::string_view tool);
uint32_t override_contract_version(std::string_view site, std::string_view tool);

}  // namespace vemra::browser_script

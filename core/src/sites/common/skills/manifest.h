// The `manifest.json` of a site skill, a package that teaches the agent one web site.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace vemra {

inline constexpr size_t MAX_MANIFEST_BYTES = 262'144;

// A function of a page script that may be called in the site's tab.
struct BrowserToolDefinition {
  // It interacts with the page, and so is paced.
  bool action = false;
  std::string description;
  // The page script. It installs the object `binding`, whose member `callable` is the function. Without those two, the
  // script is itself an expression that gives the function.
  std::string path;
  std::optional<std::string> binding;
  std::optional<std::string> callable;
  // {type, required, description} by argument name, and {type, description}.
  Json args;
  Json returns;
};

void to_json(Json& json, const BrowserToolDefinition& tool);

struct SiteSkillManifest {
  std::string id;
  std::string name;
  // "example.test" is that host alone, and "*.example.test" the hosts below it.
  std::vector<std::string> domains;
  // The paths of the knowledge notes, in reading order.
  std::vector<std::string> notes;
  std::map<std::string, BrowserToolDefinition, std::less<>> browser_tools;

  // Whether one of `domains` matches the host of `url`. An address without a scheme is read as https.
  bool covers(std::string_view url) const;
};

// Reads and validates. `source` names the manifest in errors.
SiteSkillManifest parse_manifest(std::string_view text, std::string_view source);

void validate_skill_id(std::string_view id);
bool is_host_pattern(std::string_view pattern);
// Refuses a path that could lead out of its package.
void validate_relative_path(std::string_view path);

}  // namespace vemra

/*
 * Holds the fixed tables of scriptable sites and overridable tools, and answers lookups in them.
 * Unknown names give a harmless default instead of an error: no permission, a general note, null
 * or 0.
 */
#include "sites/browser_script/scriptable_sites.h"

#include <algorithm>

#include "config/hosts.h"
#include "net/host_match.h"
#include "sites/browser_script/overrides/contracts.h"

namespace vemra::browser_script {
namespace {

struct ScriptableSite {
  std::string_view id;
  std::string_view domain;
  std::string_view note;
};

// The two tables are searched separately, so a new site needs rows in both. With a row in
// `OVERRIDABLE_TOOLS` alone it would still get the "unavailable" note, and no URL would be
// allowed.
constexpr ScriptableSite SITES[] = {
    {"xhs", hosts::XHS,
     "Persistent results must explicitly return ok:true and are contract-checked per item: search must preserve query "
     "and return usable notes (or cards when preview=true); get_notes must return every requested note_id; author_scan "
     "must preserve author_id and return an identified profile plus extracted notes/cards. Activation requires "
     "non-empty extraction evidence."},
    {"dy", hosts::DOUYIN,
     "Persistent search results must explicitly return ok:true, preserve query, and return non-empty, usable video "
     "cards before activation."},
};

// The numbers are `builtin_revision`, then `contract_version`: `xhs` search is at revision 2 with
// contract 1. Rows start at 1, which keeps them apart from the 0 given for an unknown tool.
constexpr OverridableTool OVERRIDABLE_TOOLS[] = {
    {"dy", "search", 1, 1, check_douyin_search},
    {"xhs", "search", 2, 1, check_xhs_search},
    {"xhs", "get_notes", 1, 1, check_xhs_get_notes},
    {"xhs", "author_scan", 1, 1, check_xhs_author_scan},
};

const ScriptableSite* find_site(std::string_view id) {
  // The id must match exactly, including its case.
  const auto* row = std::ranges::find(SITES, id, &ScriptableSite::id);
  return row == std::end(SITES) ? nullptr : row;
}

}  // namespace

bool site_url_allowed(std::string_view site, std::string_view url) {
  const ScriptableSite* row = find_site(site);
  // The null test must come first, since `row->domain` is read only for a known site.
  return row && url_matches_https_host_suffixes(url, {std::string(row->domain)});
}

std::string_view site_note(std::string_view site) {
  const ScriptableSite* row = find_site(site);
  return row ? row->note : "Persistent local overrides are unavailable for this site.";
}

const OverridableTool* find_overridable_tool(std::string_view site, std::string_view tool) {
  for (const OverridableTool& row : OVERRIDABLE_TOOLS) {
    if (row.site == site && row.tool == tool) return &row;
  }
  return nullptr;
}

uint32_t builtin_tool_revision(std::string_view site, std::string_view tool) {
  const OverridableTool* row = find_overridable_tool(site, tool);
  return row ? row->builtin_revision : 0;
}

uint32_t override_contract_version(std::string_view site, std::string_view tool) {
  const OverridableTool* row = find_overridable_tool(site, tool);
  return row ? row->contract_version : 0;
}

}  // namespace vemra::browser_script

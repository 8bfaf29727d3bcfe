/*
 * Checks a selection of sources and works out from it the sites and the first address of a run.
 * The other functions rely on `checked_sites` having passed the selection.
 */
#include "tasks/run/site_selection.h"

#include <algorithm>

#include "sites/registry.h"
#include "util/error.h"

namespace vemra {

std::vector<std::string> checked_sites(const std::vector<std::string>& selection) {
  if (selection.empty()) throw Error("select at least one platform");
  std::vector<std::string> sites;
  for (const std::string& id : selection) {
    if (id != AUTO_SITES && !find_native_site_adapter(id)) throw Error("unsupported platform: {}", id);
    if (std::ranges::count(sites, id) == 0) sites.push_back(id);
  }
  // Counted after repeats are gone: "auto" twice leaves one entry and passes, while "auto" with a
  // site leaves two and fails.
  if (sites.size() > 1 && is_auto(sites)) throw Error("auto cannot be combined with selected platforms");
  return sites;
}

bool is_auto(const std::vector<std::string>& selection) {
  return std::ranges::count(selection, AUTO_SITES) > 0;
}

std::vector<std::string> expand_sites(const std::vector<std::string>& selection) {
  if (!is_auto(selection)) return selection;
  std::vector<std::string> ids;
  for (const NativeSiteAdapter& site : native_site_adapters()) ids.emplace_back(site.id);
  return ids;
}

std::string start_url_of(const std::vector<std::string>& selection) {
  // Only the first source counts. `front()` needs a selection that is not empty.
  const auto first = find_native_site_adapter(selection.front());
  return first && first->start_url != "about:blank" ? std::string(first->start_url) : "";
}

}  // namespace vemra

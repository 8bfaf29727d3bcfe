/*
 * Builds the list of site adapters and answers questions about it. Nothing is stored: each lookup
 * builds the whole list afresh and takes one entry from it.
 */
#include "sites/registry.h"

#include <algorithm>

#include "sites/dy/commands.h"
#include "sites/github/adapter.h"
#include "sites/instagram/adapter.h"
#include "sites/linkedin/adapter.h"
#include "sites/podcast/adapter.h"
#include "sites/tiktok/adapter.h"
#include "sites/web/tools/web_tools.h"
#include "sites/weixin/adapter.h"
#include "sites/x/adapter.h"
#include "sites/xhs/adapter.h"

namespace vemra {
std::vector<NativeSiteAdapter> native_site_adapters() {
  return {
      xhs::native_adapter(),      dy::native_adapter(),  tiktok::native_adapter(), instagram::native_adapter(),
      linkedin::native_adapter(), x::native_adapter(),   weixin::native_adapter(), podcast::native_adapter(),
      github::native_adapter(),   web::native_adapter(),
  };
}

std::optional<NativeSiteAdapter> find_native_site_adapter(std::string_view id) {
  // The list is a temporary that lives until the loop ends and belongs to this call alone, so the
  // match can be moved out.
  for (NativeSiteAdapter& site : native_site_adapters()) {
    if (site.id == id) return std::move(site);
  }
  return std::nullopt;
}

bool sites_need_browser(std::span<const std::string> site_ids) {
  // An empty selection and an unknown id both count as needing a browser.
  return site_ids.empty() || std::ranges::any_of(site_ids, [](const std::string& id) {
           const auto site = find_native_site_adapter(id);
           return !site || !site->browserless_tools;
         });
}

}  // namespace vemra

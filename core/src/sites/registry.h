#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sites/common/adapter.h"

namespace vemra {

// Every site, in the order to which the selection "auto" expands. A start URL may come from the environment.
std::vector<NativeSiteAdapter> native_site_adapters();
// By the exact id.
std::optional<NativeSiteAdapter> find_native_site_adapter(std::string_view id);

// False only for a list of sites that all have browserless tools.
bool sites_need_browser(std::span<const std::string> site_ids);

}  // namespace vemra

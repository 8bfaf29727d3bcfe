#pragma once

#include <string_view>

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"

namespace vemra {

// Saves the videos of an Instagram "postDetail" result as artifacts, and notes on each of its video entries either
// `local_path` and `downloaded`, or `download_error`. Any other result is left alone.
void save_site_media(const PageSession& page, const ToolContext& context, std::string_view site, std::string_view tool,
                     Json& result);

}  // namespace vemra

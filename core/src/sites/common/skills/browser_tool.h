#pragma once

#include <string_view>

#include "cdp/page/page_session.h"

namespace vemra {

struct BrowserToolCall {
  std::string_view site;
  std::string_view tool;
  // Null for none.
  Json arguments;
};

// Runs a browser tool of a site's skill in the tab. No page code runs unless the skill declares the tool and covers the
// page, and the arguments are as declared; the result has the declared type.
Json run_site_browser_tool(const PageSession& page, const BrowserToolCall& call);

}  // namespace vemra

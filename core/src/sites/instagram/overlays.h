// Closing a post that a grid opened as an overlay, and proving that the grid is back.
#pragma once

#include <string_view>

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"

namespace vemra::instagram {

// After a search card: its Close control, else Escape, and a short wait for the grid. The outcome is not checked.
void close_search_overlay(const SharedPage& page, const ToolContext& context);
// After a card of any grid: nothing, then Escape, then the dialog's own Close control, each once, until the page state
// matches the one captured before the click. Gives {ok, strategy, url, state}, and `source_url` and `reason` when
// the grid did not come back.
Json close_clicked_instagram_post(const PageSession& page, std::string_view shortcode, std::string_view source_url,
                                  const Json& source_state);
bool source_surface_restored(std::string_view source_url, const Json& source_state, std::string_view url,
                             const Json& state);

}  // namespace vemra::instagram

// What each of the site's tools does; definitions/NAME.json tells the model. A tool throws for bad input and for a page
// step that breaks, and answers with `ok` false for what the model can act on.
#pragma once

#include "sites/xhs/scan/call.h"

namespace vemra::xhs {

using ToolBody = Json(const XhsCall& call);

// The scans, which read many notes and archive them.
ToolBody search_tool, author_scan_tool, get_notes_tool;

// The one write; see comment/.
ToolBody comment_tool;

ToolBody albums_tool, album_tool;
ToolBody wait_for_login_tool, wait_for_rate_limit_tool;

// Single steps on the page that the tab shows.
ToolBody page_state_tool, extract_search_cards_tool, apply_search_filters_tool, reset_search_filters_tool,
    extract_profile_tool;
ToolBody open_note_tool, close_note_tool, read_note_tool, extract_note_tool, extract_comments_tool, scroll_in_note_tool,
    collect_carousel_images_tool;

}  // namespace vemra::xhs

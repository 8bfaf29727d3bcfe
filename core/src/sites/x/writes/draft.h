// What the writes that type a text share: reading the page script's answers, and typing a draft until the editor
// shows exactly that text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cdp/page/page_session.h"
#include "util/json.h"

namespace vemra::x {

// One run of a callable of the site's page script, no waiting.
Json run_x(const PageSession& page, std::string_view callable, Json arguments = nullptr);
// The result's `status`, else `fallback`.
std::string status_or(const Json& result, std::string_view fallback);
// A draft state's `value` with the white space around it trimmed, or "".
std::string draft_text(const Json& draft);

struct TypedDraft {
  bool matches = false;
  // The last read.
  Json draft;
};

// Types `text`, then reads the draft at once and every 150 ms for 5 s until it holds exactly the text.
TypedDraft type_draft(const PageSession& page, std::string_view text, const std::function<Json()>& read_draft);

}  // namespace vemra::x

// Opening a note from its card, over the feed, and closing it again.
#pragma once

#include <optional>
#include <string>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// The card with that id, else the one at that index.
struct CardLocator {
  std::string note_id;
  std::optional<size_t> index;
};

// Clicks the card, twice if need be, and waits for the note for `wait` in all. Gives {ok, strategy, url}, `target` (the
// card) and `state` when it got that far, and `error` on failure.
Json open_note(XhsPageRuntime& runtime, const CardLocator& locator, Duration wait);
// Tries one way after another, waiting `wait` for each. Gives {ok, strategy, state, url}.
Json close_note(XhsPageRuntime& runtime, Duration wait);

enum class NoteDetail { Gone, Ready };

// The last reading of {ok, url, on_detail_route, has_modal, detail_ready, login_required}, as wanted or not.
Json wait_for_note_state(const XhsPageRuntime& runtime, NoteDetail wanted, Duration wait);

}  // namespace vemra::xhs

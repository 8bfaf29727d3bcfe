// What shows only in the stream or under the pointer: a target revealed by scrolling, and a person's hover card.
#pragma once

#include <string_view>

#include "cdp/page/page_session.h"
#include "util/json.h"

namespace vemra::x {

// Runs a target callable, scrolling the stream down while its target is not there or not in view yet.
Json reveal_stream_target(const PageSession& page, std::string_view callable, const Json& arguments,
                          double wait_seconds);
// Rests the pointer on the person's name in the stream and reads the card that opens. `moved` says that it did.
Json read_hover_card(const PageSession& page, std::string_view username, double wait_seconds);
// Moves the pointer onto the Home link, away from every name; `ok` once no card is open.
Json dismiss_hover_card(const PageSession& page);

}  // namespace vemra::x

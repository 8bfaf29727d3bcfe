// A reply from the timeline that the tab shows, through the reply overlay that a post's reply icon opens over it. The
// tab is never sent to the post's page: the timeline is only scrolled until the post is in view.
#pragma once

#include <string_view>

#include "cdp/page/page_session.h"
#include "util/json.h"

namespace vemra::x {

// `post` is an address or a bare id, `text` the reply as the user gave it, already checked; of `input` only its
// `wait_seconds` counts. The receipt's address is the post's canonical one, so a reply asked for here and then on the
// post's page meets a receipt of another intent and is refused. Confirmed when the overlay closes and the tab is back
// on the timeline's path; a receipt whose submit was reserved is answered from, never submitted again.
Json reply_from_timeline(const PageSession& page, std::string_view post, std::string_view text, const Json& input);

}  // namespace vemra::x

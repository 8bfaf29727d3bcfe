/*
 * Opens the comment panel by asking the page script which control to click next, then gathers
 * comments in rounds of read and scroll. Opening reports no outcome: when its time runs out, the
 * gathering starts all the same and works with whatever the page shows.
 */
#include "async/sleep.h"
#include "sites/common/short_video/rounds.h"
#include "sites/tiktok/entities/records.h"
#include "sites/tiktok/page/video.h"
#include "util/error.h"

namespace vemra::tiktok {
namespace {

constexpr Duration ACTIVATION_LIMIT = 8s;
constexpr Duration ACTIVATION_POLL = 500ms;
constexpr Duration REOPEN_AFTER = 2s;

// A missing coordinate throws, so that no click lands on a made-up point.
Json control_point(const Json& activation) {
  const auto x = number_at(activation, "x");
  if (!x) throw Error("TikTok comment control omitted x coordinate");
  const auto y = number_at(activation, "y");
  if (!y) throw Error("TikTok comment control omitted y coordinate");
  return {{"x", *x}, {"y", *y}};
}

// The guide is dismissed whenever it shows; the comment control is clicked at most once every two seconds, as the
// panel may take that long to open.
void activate_comments(const SitePage& page) {
  const Instant deadline = deadline_after(ACTIVATION_LIMIT);
  std::optional<Instant> last_open;
  while (Clock::now() < deadline) {
    const Json activation = page.expect_object("commentActivation");
    if (is_true_at(activation, "ready")) return;
    const std::string& action = text_at(activation, "action");
    const bool may_open = !last_open || Clock::now() - *last_open >= REOPEN_AFTER;
    // Polls come every half second, so after an opening click at 0 s those at about 0.5, 1 and 1.5
    // s only look, and the next click can come at about 2 s. Dismissing the guide does not touch
    // `last_open`, so the panel may be opened at the very next poll.
    if (is_true_at(activation, "found") && (action == "dismiss_guide" || (action == "open_comments" && may_open))) {
      page.click(control_point(activation));
      if (action == "open_comments") last_open = Clock::now();
    }
    sleep_for(ACTIVATION_POLL);
  }
}

const ListRounds COMMENT_ROUNDS{.list_callable = "comments",
                                .shape = &COMMENT,
                                .advance_callable = "scrollComments",
                                .advance_arguments = Json(),
                                .pause = 650ms};

}  // namespace

Json::array_t read_comments(const SitePage& page, size_t limit) {
  activate_comments(page);
  return gather_comments(page, COMMENT_ROUNDS, "TikTok comments returned an invalid entity", limit);
}

}  // namespace vemra::tiktok

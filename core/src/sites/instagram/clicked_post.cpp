/*
 * Opens a post by clicking its card on the page that is already loaded, reads it, and closes it
 * again. The card is located, by scrolling if need be, then probed once more after a pause, and
 * clicked only if both probes agree on its address. After the click, read_open polls until the
 * post is open, collects the detail and the comments, and closes it before choosing the result.
 * Failures reported from the click onwards carry the outcome of closing as well.
 */
#include "sites/instagram/clicked_post.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/overlays.h"
#include "util/error.h"
#include "util/failure.h"

namespace vemra::instagram {
namespace {

constexpr Duration RECHECK_PAUSE = 180ms;
constexpr Duration SCROLL_PAUSE = 350ms;
constexpr Duration OPEN_POLL = 250ms;
// With the pause after the jump to the top, a full search sleeps 17 times 350 ms, which is 5.95 s
// besides the probes.
constexpr size_t SCROLL_PASSES = 16;

// Only this status lets the search scroll on. Another failure is returned at once, as the card may
// have been found but be unusable.
bool not_found(const Json& probe) {
  return !is_ok(probe) && text_at(probe, "status") == "post_card_not_found";
}

std::optional<std::string> optional_text(const Json& value, std::string_view key) {
  return string_at(value, key);
}

class ClickedPost {
 public:
  ClickedPost(const SharedPage& page, const ToolContext& context, std::string_view shortcode)
      : page_(page), context_(context), shortcode_(shortcode), card_{{"shortcode", shortcode}} {}

  Json read(size_t num_comments, double wait_seconds) {
    // Noted before anything scrolls or opens, because close() passes both on as the page's earlier
    // address and state.
    source_url_ = url_if_readable(*page_);
    source_state_ = run("pageState");
    const Json target = locate_instagram_post_card(*page_, card_);
    if (!is_ok(target)) {
      return failure(string_at(target, "status").value_or("post_card_not_found"),
                     {{"origin_preserved", true}, {"open", target}});
    }
    // The page may still be moving after a scroll. The click uses the coordinates of the second
    // probe, not those of the first.
    sleep_for(RECHECK_PAUSE);
    const Json fresh = run("postCardTarget", card_);
    const Json both = {{"origin_preserved", true}, {"initial_target", target}, {"fresh_target", fresh}};
    if (!is_ok(fresh)) return failure(string_at(fresh, "status").value_or("post_card_changed_before_click"), both);
    // Two missing addresses count as equal here. The validation below still demands one that names
    // the shortcode.
    if (optional_text(target, "source_url") != optional_text(fresh, "source_url"))
      return failure("post_card_changed_before_click", both);

    // Throws instead of returning a failure, which is possible here because nothing has been
    // opened that would need closing.
    const auto [x, y] = validated_instagram_click_target(fresh, shortcode_);
    if (const auto error = failure_of([&] { page_->click(x, y); }))
      return failure("post_click_error", {{"error", *error}, {"close", close()}});
    return read_open(num_comments, wait_seconds);
  }

 private:
  Json read_open(size_t num_comments, double wait_seconds) {
    Json open = {{"ok", false}, {"status", "waiting"}};
    // A wait of 0 becomes 1 second, and one of 1000 becomes 330.
    const Instant deadline = deadline_after(from_seconds(std::clamp(wait_seconds, 1.0, 330.0)));
    while (Clock::now() < deadline) {
      try {
        open = run("postOpenState", card_);
      } catch (const std::exception& failure_of_state) {
        return failure("post_open_state_error", {{"error", failure_of_state.what()}, {"close", close()}});
      }
      const std::string& status = text_at(open, "status");
      // More polling would not help in these states. Otherwise the loop runs to the deadline, and
      // the last state seen supplies the reason below.
      if (is_ok(open) || gate_reason(open) || status == "full_page_navigation" || status == "wrong_post") break;
      sleep_for(OPEN_POLL);
    }
    if (!is_ok(open)) {
      // A gate goes before the reported status, and the general text is used only if there is
      // neither.
      const std::string reason(gate_reason(open).value_or(string_at(open, "status").value_or("post_click_failed")));
      return failure(reason, {{"open", open}, {"close", close()}});
    }

    Json detail;
    Json comments = Json::array();
    // An error is held back until close() has run, so a failed read does not leave the post open
    // without an attempt to close it.
    const auto error = failure_of([&] {
      detail = invoke_browser_tool(page_, context_, {SITE_ID, "postDetail"});
      if (num_comments > 0) {
        comments =
            invoke_browser_tool(page_, context_, {SITE_ID, "comments", {{"limit", num_comments}}}, {.collect = true});
      }
    });
    const Json closed = close();
    if (error) return failure("post_read_failed", {{"error", *error}, {"close", closed}});
    // A post that was read but not closed gives a false `ok`, yet its detail and comments are
    // still returned.
    return {{"ok", is_ok(detail) && is_ok(closed)},
            {"shortcode", shortcode_},
            {"navigation_policy", "card_click_only"},
            {"source_url", source_url_},
            {"open_strategy", "trusted_cdp_card_click"},
            {"entity", detail},
            {"comments", comments},
            {"close", closed}};
  }

  // Returns an exception as a payload, so trouble in closing does not replace the failure that is
  // being reported.
  Json close() const {
    try {
      return close_clicked_instagram_post(*page_, shortcode_, source_url_, source_state_);
    } catch (const std::exception& failure) {
      return {{"ok", false}, {"error", failure.what()}};
    }
  }

  Json failure(std::string_view reason, Json details) const {
    details.update({{"shortcode", shortcode_}, {"navigation_policy", "card_click_only"}, {"source_url", source_url_}});
    return failure_payload(reason, std::move(details));
  }

  Json run(std::string_view callable, const Json& arguments = nullptr) const {
    return run_site_browser_tool(*page_, {SITE_ID, callable, arguments});
  }

  // Both references are borrowed and must outlive the object, which read_clicked_instagram_post
  // keeps for a single call.
  const SharedPage& page_;
  const ToolContext& context_;
  const std::string shortcode_;
  const Json card_;
  std::string source_url_;
  Json source_state_;
};

}  // namespace

Json read_clicked_instagram_post(const SharedPage& page, const ToolContext& context, std::string_view shortcode,
                                 size_t num_comments, double wait_seconds) {
  return ClickedPost(page, context, shortcode).read(num_comments, wait_seconds);
}

// Probes where the page stands, then starts again from the top. The first of the two scroll tools
// that succeeds is used for all passes; if neither does, the first probe is the answer.
Json locate_instagram_post_card(const PageSession& page, const Json& card) {
  const auto probe = [&] { return run_site_browser_tool(page, {SITE_ID, "postCardTarget", card}); };
  Json last = probe();
  if (!not_found(last)) return last;

  std::string_view scroll = "scrollResults";
  if (!is_ok(run_site_browser_tool(page, {SITE_ID, scroll, {{"to_top", true}}}))) {
    scroll = "scrollPosts";
    if (!is_ok(run_site_browser_tool(page, {SITE_ID, scroll, {{"to_top", true}}}))) return last;
  }
  sleep_for(SCROLL_PAUSE);
  for (size_t pass = 0; pass < SCROLL_PASSES; ++pass) {
    last = probe();
    if (!not_found(last)) return last;
    const Json step = run_site_browser_tool(page, {SITE_ID, scroll, Json::object()});
    if (!is_ok(step)) return last;
    sleep_for(SCROLL_PAUSE);
    // Probed before `at_end` is looked at, so a card brought in by the last scroll is still found.
    last = probe();
    if (!not_found(last) || is_true_at(step, "at_end")) return last;
  }
  return last;
}

std::pair<double, double> validated_instagram_click_target(const Json& target, std::string_view shortcode) {
  if (!is_ok(target) || !is_true_at(target, "hit_owned"))
    throw Error("Instagram post card click target is not owned by the expected anchor");
  // Throws if the address is not that of an Instagram post. The card's own `shortcode` and the one
  // in its address must then both match: a card marked "Cabc12" that links to /p/Cxyz98/ is
  // refused.
  const std::string canonical = instagram_post_url(text_at(target, "source_url"));
  if (text_at(target, "shortcode") != shortcode || instagram_post_shortcode(canonical) != shortcode)
    throw Error("Instagram post card identity changed before click");
  const auto x = number_at(target, "x");
  if (!x) throw Error("Instagram post card target is missing x");
  const auto y = number_at(target, "y");
  if (!y) throw Error("Instagram post card target is missing y");
  return {*x, *y};
}

}  // namespace vemra::instagram

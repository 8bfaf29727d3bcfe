// Posts by address, one page after another. The tab stays on the last.
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/post_reading.h"
#include "sites/instagram/tools/tools.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::instagram {
namespace {

// The browser's words for a page that answered with an error status.
constexpr std::string_view REJECTED_NAVIGATION = "net::ERR_HTTP_RESPONSE_CODE_FAILURE";

// Matches on the text of the exception, so this holds only while the browser's wording contains
// that constant; other navigation failures give false.
bool was_rejected(const std::exception& failure) {
  return std::string_view(failure.what()).find(REJECTED_NAVIGATION) != std::string_view::npos;
}

// Turns one address into one item. A refused page, a gate or an unreadable post comes back as a
// failure payload, so the caller's loop goes on to the next post.
Json read_post(const InstagramCall& call, const std::string& input, size_t num_comments, double wait) {
  const std::string url = instagram_post_url(input);
  try {
    navigate_https(*call.page, url);
  } catch (const std::exception& failure) {
    // Anything but a rejected status is rethrown and ends the whole call, where a rejection costs
    // just this one item.
    if (!was_rejected(failure)) throw;
    return failure_payload(
        "post_navigation_rejected",
        {{"input", input}, {"url", url}, {"retryable", false}, {"navigation_error", "http_response_code_failure"}});
  }
  const Json reading = wait_for(*call.page, "postDetail", nullptr, wait);
  const Json details = {{"input", input}, {"url", url}, {"entity", reading}};
  // The gate is asked first, so that its reason is reported rather than the reading's general
  // status.
  if (const auto gate = gate_reason(reading)) return failure_payload(*gate, details);
  if (!is_true_at(reading, "ok"))
    return failure_payload(string_at(reading, "status").value_or("post_unavailable"), details);

  const Json detail = wait_for_post_media(call.page, call.context, "", wait);
  // With zero comments the page script is not called at all, and the item gets an empty array.
  const Json comments = num_comments == 0 ? Json::array() : invoke(call, "comments", {{"limit", num_comments}}, true);
  return compact_opened_post(input, detail, comments, "");
}

}  // namespace

Json get_posts_tool(const InstagramCall& call) {
  const Json& posts = member(call.input, "posts");
  if (!posts.is_array()) throw Error("missing required argument: posts");
  if (posts.empty()) throw Error("at least one --post is required");
  const auto num_comments = static_cast<size_t>(count_of(call.input, "num_comments", 8, 0, 100));
  const double wait = wait_seconds_of(call.input);

  Json items = Json::array();
  bool all_ok = true;
  for (const Json& post : posts) {
    if (!post.is_string() || is_blank(post.get_ref<const std::string&>()))
      throw Error("each --post must be a non-empty URL or shortcode");
    Json item = read_post(call, std::string(trim(post.get_ref<const std::string&>())), num_comments, wait);
    // One item without a true "ok" makes the whole answer not ok, yet the remaining posts are
    // still read. This must come before the move below, which empties the item.
    all_ok = all_ok && is_true_at(item, "ok");
    items.push_back(std::move(item));
  }
  return {{"ok", all_ok}, {"count", items.size()}, {"posts", items}};
}

}  // namespace vemra::instagram

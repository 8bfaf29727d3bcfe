// Posts and Reels for a keyword: the keyword grid, each card opened by one trusted click and closed again.
#include <algorithm>

#include "async/sleep.h"
#include "sites/common/arguments.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/overlays.h"
#include "sites/instagram/post_reading.h"
#include "sites/instagram/tools/tools.h"
#include "util/encoding.h"
#include "util/failure.h"
#include "util/text.h"

namespace vemra::instagram {
namespace {

constexpr size_t MAX_QUERY_CHARS = 512;
// Caps the wait for the home page on the fallback route; a shorter wait asked for by the caller
// still wins.
constexpr double HOME_WAIT_SECONDS = 15;
constexpr double COMMENT_WAIT_SECONDS = 12;
constexpr Duration COMMENT_POLL = 400ms;

struct SearchOptions {
  std::string query;
  int64_t num = 10;
  bool preview = false;
  size_t num_comments = 8;
  double wait = 30;
};

SearchOptions read_options(const Json& input) {
  SearchOptions options{.query = bounded_string(input, "query", MAX_QUERY_CHARS),
                        .num = count_of(input, "num", 10, 1, 100),
                        .preview = is_true_at(input, "preview")};
  // A preview returns the grid without opening cards, so it has no comments to collect, whatever
  // the input says.
  options.num_comments = options.preview ? 0 : static_cast<size_t>(count_of(input, "num_comments", 8, 0, 100));
  options.wait = wait_seconds_of(input);
  return options;
}

// Tells whether the first route has given a final answer. No results and a gate count too, since
// trying the home page is meant for a route that gave neither.
bool is_usable(const Json& state) {
  return is_ok(state) || is_true_at(state, "empty") || gate_reason(state);
}

// Tries the keyword address, then the home page's search field, and returns the last state
// unjudged. The waits add up: with 30 seconds asked for they can reach 30 + 15 + 30 = 75, besides
// the navigations.
Json open_search_surface(const InstagramCall& call, const SearchOptions& options) {
  const Json query = {{"query", options.query}};
  navigate_https(*call.page, instagram_url("/explore/search/keyword/?q=" + percent_encode(options.query)));
  const Json state = wait_for(*call.page, "searchState", query, options.wait);
  if (is_usable(state)) return state;
  // The route can be unavailable while the home page's search field still works.
  navigate_https(*call.page, instagram_url());
  // The reading is dropped; this only gives the page time to settle before the query is set in its
  // field.
  wait_for(*call.page, "pageState", nullptr, std::min(options.wait, HOME_WAIT_SECONDS));
  invoke(call, "setSearchQuery", query);
  return wait_for(*call.page, "searchState", query, options.wait);
}

// So that the overlay is not read, or closed, before its comments have mounted.
void wait_for_overlay_comments(const InstagramCall& call, double wait) {
  // A wait of 30 is cut to 12 seconds, one of 5 stays 5. Running out of time is not reported: the
  // caller then collects whatever comments are there.
  poll_until(from_seconds(std::clamp(wait, 1.0, COMMENT_WAIT_SECONDS)), COMMENT_POLL, [&] {
    const Json state = invoke(call, "commentState");
    return integer_at(state, "count").value_or(0) > 0 || is_true_at(state, "empty");
  });
}

void close_quietly(const InstagramCall& call) {
  // The result is dropped, so the caller is not told whether the overlay closed and the card's own
  // answer stands.
  failure_of([&] { close_search_overlay(call.page, call.context); });
}

// Opens one card over the grid, reads it and closes it again. After the click, the failure returns
// close the overlay too, because the next card is clicked on the same grid.
Json open_search_card(const InstagramCall& call, const Json& card, const SearchOptions& options) {
  const std::string& id = text_at(card, "id");
  const std::string& kind = text_at(card, "kind");
  // Other kinds of card, and cards without an id, cannot be opened here and go into the answer as
  // the grid gave them.
  if (!is_one_of(kind, {"post", "reel"}) || id.empty()) return card;
  // The address known from the grid is handed to both the media wait and the final record.
  const std::string& video = text_at(card, "video_url");

  // The script finds the card by id and answers with a point; the click itself is sent through the
  // page session at those coordinates.
  const Json target = invoke(call, "clickResult", {{"id", id}});
  if (!is_ok(target))
    return failure_payload(string_at(target, "error").value_or("card_not_found"), {{"input", id}, {"click", target}});
  call.page->click(number_at(target, "x").value_or(0), number_at(target, "y").value_or(0));

  const Json detail = wait_for(*call.page, "postDetail", nullptr, options.wait);
  if (const auto gate = gate_reason(detail)) {
    close_quietly(call);
    return failure_payload(*gate, {{"input", id}, {"entity", detail}});
  }
  if (!is_ok(detail)) {
    close_quietly(call);
    return failure_payload(string_at(detail, "status").value_or("post_unavailable"),
                           {{"input", id}, {"entity", detail}});
  }
  const Json post = wait_for_post_media(call.page, call.context, video, options.wait);
  Json comments = Json::array();
  if (options.num_comments > 0) {
    wait_for_overlay_comments(call, options.wait);
    comments = invoke(call, "comments", {{"limit", options.num_comments}}, true);
  }
  // Closing comes after the comments are collected, since they are read from the open overlay.
  close_quietly(call);
  return compact_opened_post(id, post, comments, video);
}

}  // namespace

// Gets a usable search surface, collects the grid, then either returns it as a preview or opens
// the cards one at a time in grid order.
Json search_tool(const InstagramCall& call) {
  const SearchOptions options = read_options(call.input);
  const Json state = open_search_surface(call, options);
  const auto failed = [&](std::string_view reason) {
    return failure_payload(reason,
                           {{"query", options.query}, {"state", state}, {"count", 0}, {"results", Json::array()}});
  };
  if (const auto gate = gate_reason(state)) return failed(*gate);
  const bool empty = is_true_at(state, "empty");
  // No results is a successful answer with a count of 0, so it must be told apart from a state
  // that is merely not ok.
  if (!is_ok(state) && !empty) return failed(string_at(state, "status").value_or("search_results_unavailable"));

  const Json results = empty ? Json::array() : invoke(call, "searchResults", {{"limit", options.num}}, true);
  if (options.preview) {
    return {{"ok", true},
            {"preview", true},
            {"query", options.query},
            {"url", url_if_readable(*call.page)},
            {"count", results.size()},
            {"results", results},
            {"state", state}};
  }
  Json posts = Json::array();
  for (const Json& card : results) posts.push_back(open_search_card(call, card, options));
  Json answer = {{"query", options.query}, {"count", posts.size()}, {"posts", posts}};
  // Only an explicit false counts. A card passed through without an "ok" gives no value, which is
  // not equal to false, so it does not spoil the answer.
  if (std::ranges::any_of(posts, [](const Json& post) { return bool_at(post, "ok") == false; })) answer["ok"] = false;
  return answer;
}

}  // namespace vemra::instagram

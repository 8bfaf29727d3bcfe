/*
 * Loads the comments of the open note in rounds and returns them cut to a budget. Each round reads
 * the state of the comment area, decides whether to stop, and otherwise unfolds replies and
 * scrolls. When the rounds are over, the comments are extracted once, counted and trimmed. Past
 * the check that the tab is on the site, load_comments wraps its page steps in or_nothing, so a
 * failed step costs comments but not the call.
 */
#include "sites/xhs/page/comments.h"

#include "async/sleep.h"
#include "util/log.h"

namespace vemra::xhs {
namespace {

constexpr Duration HYDRATION_WAIT = 5s;
// A floor for the caller's `wait`, so that even a wait of zero leaves time for a few rounds.
constexpr Duration LEAST_LOADING_TIME = 2s;
constexpr Duration ROUND_PAUSE = 500ms;
constexpr int64_t SCROLL_STEP = 1200;
constexpr int MAX_STALLED_ROUNDS = 3;

// Comments are an extra, so a step that fails gives nothing and the note keeps what was loaded.
template <typename Step>
auto or_nothing(Step&& step) {
  // A step that throws never reaches the assignment, and the value-initialised result is returned:
  // a null Json or an empty array. The step therefore has to return a value, not void.
  decltype(step()) result{};
  log_failure("a step of loading comments failed", [&] { result = step(); });
  return result;
}

struct CommentArea {
  int64_t loaded = 0;
  bool has_folded_replies = false;
  bool has_end = false;
};

CommentArea read_comment_area(const XhsPageRuntime& runtime) {
  const Json state = or_nothing([&] { return runtime.expect_object("commentAreaState"); });
  // After a failed reading these fall back to nothing loaded, nothing folded and no end, so the
  // loop does not mistake the failure for the end of the comments. An absent count of folded
  // replies compares as not above 0.
  return {.loaded = integer_at(state, "loaded_total").value_or(0),
          .has_folded_replies = integer_at(state, "pending_show_more") > 0,
          .has_end = is_true_at(state, "has_end")};
}

void ask_for_more(const XhsPageRuntime& runtime, const CommentArea& area) {
  if (area.has_folded_replies) {
    or_nothing([&] { return runtime.run_script("expandCommentReplies"); });
    sleep_for(ROUND_PAUSE);
  }
  // Once the end is in view only folded replies can add comments, so there is nothing to scroll
  // for.
  if (!area.has_end) or_nothing([&] { return scroll_in_note(runtime, SCROLL_STEP); });
  sleep_for(ROUND_PAUSE);
}

struct Loading {
  std::string_view stop_reason;
  int rounds = 0;
};

Loading load_in_rounds(const XhsPageRuntime& runtime, int64_t budget, Instant deadline) {
  // No count equals -1, so the first reading is never a stall, even when it is 0.
  int64_t previously_loaded = -1;
  int stalls = 0;
  for (int rounds = 0;; ++rounds) {
    const CommentArea area = read_comment_area(runtime);
    stalls = area.loaded == previously_loaded ? stalls + 1 : 0;
    // The order decides the reason when several apply: a met budget or a real end wins over a
    // timeout. The end is believed only after a reading that did not grow. Counts of 10, 10, 10
    // and 10 without an end give stalls of 0, 1, 2 and 3, hence "stalled" after 3 rounds.
    if (budget > 0 && area.loaded >= budget) return {"budget_reached", rounds};
    if (stalls > 0 && area.has_end && !area.has_folded_replies) return {"exhausted", rounds};
    if (stalls == MAX_STALLED_ROUNDS) return {"stalled", rounds};
    if (Clock::now() >= deadline) return {"timeout", rounds};
    previously_loaded = area.loaded;
    ask_for_more(runtime, area);
  }
}

size_t count_with_replies(const Json::array_t& comments) {
  size_t count = comments.size();
  for (const Json& comment : comments) count += array_at(comment, "sub_comments").size();
  return count;
}

}  // namespace

Json::array_t extract_comments(const XhsPageRuntime& runtime, int64_t max_comments) {
  runtime.ensure_xhs();
  Json::array_t comments = runtime.expect_array("comments", Json{{"prefer_hot", true}, {"max_comments", max_comments}});
  std::erase_if(comments, [](const Json& comment) { return !comment.is_object(); });
  return comments;
}

Json load_comments(const XhsPageRuntime& runtime, int64_t budget, Duration wait) {
  runtime.ensure_xhs();
  const Json hydration = or_nothing([&] {
    return runtime.expect_object("commentsWithWait", Json{{"timeout_ms", to_millis(HYDRATION_WAIT)}});
  });
  // The clock starts here, so the wait for hydration comes on top of `wait`. The deadline is
  // checked between rounds, and a round under way is finished.
  const Loading loading = load_in_rounds(runtime, budget, deadline_after(std::max(wait, LEAST_LOADING_TIME)));

  // Read without a maximum, so that the loaded totals describe the page and not the budget.
  const Json::array_t loaded = or_nothing([&] { return extract_comments(runtime, 0); });
  const Json::array_t returned = trim_comments_to_budget(loaded, budget);
  return {{"ok", true},
          {"comments", returned},
          {"loaded_primary", loaded.size()},
          {"loaded_total", count_with_replies(loaded)},
          {"returned_total", count_with_replies(returned)},
          {"rounds", loading.rounds},
          {"stop_reason", loading.stop_reason},
          {"ready", bool_at(hydration, "ready").value_or(!loaded.empty())}};
}

Json scroll_in_note(const XhsPageRuntime& runtime, int64_t pixels) {
  runtime.ensure_xhs();
  return runtime.expect_object("scrollInNote", Json{{"pixels", pixels}});
}

Json::array_t trim_comments_to_budget(Json::array_t comments, int64_t budget) {
  if (budget <= 0) return comments;
  size_t kept = 0;
  // A comment takes one place and its replies take what is left. With a budget of 5 and comments
  // that have 3, 4 and 2 replies, the first uses 4 places, the second uses the last one and loses
  // its replies, and the third is dropped.
  for (auto room = static_cast<size_t>(budget); room > 0 && kept < comments.size(); ++kept) {
    --room;
    // Tested before the `[]` below, which would insert a null member where there is none, and
    // get_ref would then throw.
    if (!member(comments[kept], "sub_comments").is_array()) continue;
    auto& replies = comments[kept]["sub_comments"].get_ref<Json::array_t&>();
    replies.resize(std::min(replies.size(), room));
    room -= replies.size();
  }
  comments.resize(kept);
  return comments;
}

}  // namespace vemra::xhs

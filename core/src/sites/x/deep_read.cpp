/*
 * Reads posts in depth by clicking their cards in a search or profile timeline, reading the opened
 * post and then going back to the same place in the list. Each read first records the list's
 * address and state, and later steps compare against that record. The card is located, probed a
 * second time just before the click, and clicked only if both probes agree. Once the starting list
 * has been accepted, ordinary failures carry a "close" entry that tells whether the list was
 * restored. The batch loop relies on it, since the next card has to be clicked in that same list.
 */
#include "sites/x/deep_read.h"

#include <algorithm>
#include <set>

#include "async/sleep.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::x {
namespace {

constexpr std::string_view CARD_CLICK_ONLY = "card_click_only";
constexpr Duration PROBE_INTERVAL = 250ms;
constexpr Duration SCROLL_SETTLE = 350ms;
constexpr Duration END_CONFIRMATION = 600ms;
constexpr Duration BEFORE_CLICK = 180ms;
// Bounds the search for a card, which does not look at the caller's wait. A step sleeps 350 ms, or
// 950 ms when the list seems to have ended, so with the first settling the sleeps add up to at
// most 38.35 s, plus the time of the page calls.
constexpr int CARD_SEARCH_STEPS = 40;

Duration seconds_of(double seconds) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

Json run(const PageSession& page, std::string_view tool, Json arguments = nullptr) {
  return run_site_browser_tool(page, {SITE_ID, tool, std::move(arguments)});
}

Json id_arguments(std::string_view post_id) {
  return {{"id", post_id}};
}

std::string text_of(const std::exception& error) {
  return error.what();
}

// An integer offset, 0 for anything else.
int64_t scroll_offset(const Json& state) {
  const Json* value = state.is_object() && state.contains("scroll_y") ? &state["scroll_y"] : nullptr;
  if (!value || !value->is_number_integer()) return 0;
  // A negative offset also counts as 0, so a restore does not aim above the top.
  return std::max<int64_t>(0, value->get<int64_t>());
}

// Negative, fractional and absent values give nothing, which lets a caller tell "unknown" from 0.
std::optional<uint64_t> unsigned_at(const Json& state, std::string_view key) {
  const Json* value = state.is_object() && state.contains(key) ? &state[std::string(key)] : nullptr;
  if (!value || !value->is_number_unsigned()) return std::nullopt;
  return value->get<uint64_t>();
}

Json nullable(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json();
}

// These are the states that scrolling may cure. Any other failure ends the search at once.
bool should_retry_card(const Json& probe) {
  return is_one_of(text_at(probe, "status"), {"post_not_found", "post_link_obscured", "post_link_not_visible"});
}

// The last probe of the card: from where the list stands, then from its top, a step at a time.
Json locate_x_post_card(const PageSession& page, std::string_view post_id) {
  Json probe = run(page, "postCardTarget", id_arguments(post_id));
  if (is_ok(probe) || !should_retry_card(probe)) return probe;
  // Overwrites the shared probe and answers whether the search can stop, because the card was
  // found or because scrolling cannot help. Returning `probe` after it therefore does not mean
  // success; the caller has to check "ok".
  const auto again = [&] {
    probe = run(page, "postCardTarget", id_arguments(post_id));
    return is_ok(probe) || !should_retry_card(probe);
  };
  const std::string page_type = text_at(run(page, "sourceSurfaceState"), "page_type");
  // Only these two page types have a scrolling tool here. On any other the first probe is the
  // answer.
  const std::string_view scroll = page_type == "search" ? "scrollResults" : page_type == "profile" ? "scrollPosts" : "";
  if (scroll.empty()) return probe;
  if (!is_ok(run(page, scroll, {{"to_top", true}}))) return probe;
  sleep_for(SCROLL_SETTLE);
  for (int step = 0; step < CARD_SEARCH_STEPS; ++step) {
    if (again()) return probe;
    if (!is_ok(run(page, scroll, Json::object()))) return probe;
    sleep_for(SCROLL_SETTLE);
    if (again()) return probe;
    const Json before = run(page, "sourceSurfaceState");
    if (!is_true_at(before, "at_end")) continue;
    // A list that loads on demand can look finished for a moment. It counts as ended when a second
    // look still says so and neither the result count nor the height has grown: 40 results
    // followed by 45 continue the search, 40 followed by 40 at the same height end it. A figure
    // missing from either look also continues it.
    sleep_for(END_CONFIRMATION);
    if (again()) return probe;
    const Json after = run(page, "sourceSurfaceState");
    const auto not_grown = [&](std::string_view key) {
      const auto first = unsigned_at(before, key);
      const auto last = unsigned_at(after, key);
      return first && last && *last <= *first;
    };
    if (is_true_at(after, "at_end") && not_grown("result_count") && not_grown("document_height")) return probe;
  }
  return probe;
}

// Turns an exception into an "ok": false record, so that a failed restore cannot replace the
// failure being reported. It also makes list_still_usable end the batch.
Json restore_or_error(const PageSession& page, std::string_view source_url, const Json& source, double wait) {
  try {
    return restore_x_source_surface(page, source_url, source, wait);
  } catch (const std::exception& error) {
    return {{"ok", false}, {"error", text_of(error)}};
  }
}

// Restores the list even though nothing was clicked, because the search for the card may have
// scrolled it away from its old offset.
Json x_preclick_failure(Json evidence, const PageSession& page, std::string_view post_id, std::string_view source_url,
                        const Json& source, std::string_view reason, double wait) {
  return failure_payload(reason, {{"post_id", post_id},
                                  {"navigation_policy", CARD_CLICK_ONLY},
                                  {"source_url", source_url},
                                  {"evidence", std::move(evidence)},
                                  {"close", restore_or_error(page, source_url, source, wait)}});
}

// Waits until the click has opened the post, a gate shows, or another post opened.
std::pair<Json, std::optional<std::string>> wait_for_open_post(const PageSession& page, std::string_view post_id,
                                                               double wait) {
  // Even a wait of 0 gets one second, and longer waits end at 330.
  const Instant deadline = deadline_after(seconds_of(std::clamp(wait, 1.0, 330.0)));
  Json open = {{"ok", false}, {"status", "waiting"}};
  std::optional<std::string> probe_error;
  while (Clock::now() < deadline) {
    try {
      open = run(page, "postOpenState", id_arguments(post_id));
      if (is_ok(open) || gate_reason(open) || text_at(open, "status") == "wrong_post") break;
    } catch (const std::exception& error) {
      // A probe can fail while the page is changing, so the error is kept and probing goes on. It
      // stays recorded after a later success, but the caller reports it only if the post did not
      // open.
      probe_error = text_of(error);
    }
    sleep_for(PROBE_INTERVAL);
  }
  return {open, probe_error};
}

// The error keys are "entity", "comments" and "final_state". An empty object means that no stage
// failed, and x_clicked_post_result judges the read by it.
struct PostReading {
  Json entity;
  Json comments;
  Json state;
  Json stage_errors = Json::object();
};

PostReading read_open_post(const SharedPage& page, const ToolContext& context, std::string_view post_id,
                           int64_t num_comments) {
  // An empty array means that no replies were asked for; null means that they were wanted but not
  // obtained.
  PostReading reading{.comments = num_comments < 1 ? Json::array() : Json()};
  try {
    reading.entity = invoke_browser_tool(page, context, {SITE_ID, "postDetail", nullptr});
    if (!is_ok(reading.entity) || text_at(reading.entity, "id") != post_id)
      reading.stage_errors["entity"] = "X post identity changed during click-first read";
  } catch (const std::exception& error) {
    reading.stage_errors["entity"] = text_of(error);
  }
  // With the wrong post on the page, its replies would be filed under the requested id. A failure
  // to collect replies is milder and still lets the final check run.
  if (reading.stage_errors.contains("entity")) return reading;
  if (num_comments >= 1) {
    try {
      reading.comments =
          invoke_browser_tool(page, context, {SITE_ID, "comments", {{"limit", num_comments}}}, {.collect = true});
    } catch (const std::exception& error) {
      reading.stage_errors["comments"] = text_of(error);
    }
  }
  // Checked again after the replies, because collecting them can leave the page on another
  // address. The id comes from the address itself, independently of what postDetail reported.
  try {
    Json state = run(*page, "pageState");
    const std::string opened = x_post_id(text_at(state, "url")).value_or("");
    if (state.is_object()) state["post_id"] = opened;
    if (!is_ok(state) || opened != post_id)
      reading.stage_errors["final_state"] = "X post route changed or became unavailable during reply collection";
    reading.state = std::move(state);
  } catch (const std::exception& error) {
    reading.stage_errors["final_state"] = text_of(error);
  }
  return reading;
}

Json read_clicked_x_post(const SharedPage& shared, const ToolContext& context, std::string_view post_id,
                         int64_t num_comments, double wait) {
  const PageSession& page = *shared;
  const std::string source_url = url_if_readable(page);
  // Taken before any scrolling, since this snapshot holds the offset, the post ids and the query
  // or user name that the restore aims for.
  const Json source = run(page, "sourceSurfaceState");
  // Nothing has moved yet, so the record says that the origin is preserved.
  if (!is_one_of(text_at(source, "page_type"), {"search", "profile"})) {
    return failure_payload("unsupported_source_surface", {{"post_id", post_id},
                                                          {"navigation_policy", CARD_CLICK_ONLY},
                                                          {"source_url", source_url},
                                                          {"origin_preserved", true},
                                                          {"source_state", source}});
  }
  const auto preclick = [&](std::string_view reason, Json evidence) {
    return x_preclick_failure(std::move(evidence), page, post_id, source_url, source, reason, wait);
  };

  Json first;
  try {
    first = locate_x_post_card(page, post_id);
  } catch (const std::exception& error) {
    return preclick("post_card_relocation_error", {{"error", text_of(error)}});
  }
  if (!is_ok(first)) {
    const std::string status = text_at(first, "status");
    return preclick(status.empty() ? "post_card_not_found" : status, {{"open", first}});
  }

  // The list can shift during this pause, so the card is probed again and the click uses the fresh
  // coordinates. If the post's address differs between the two probes, the click is not made.
  sleep_for(BEFORE_CLICK);
  Json fresh;
  try {
    fresh = run(page, "postCardTarget", id_arguments(post_id));
  } catch (const std::exception& error) {
    return preclick("post_target_refresh_error", {{"initial_target", first}, {"error", text_of(error)}});
  }
  const auto url_of = [](const Json& target) {
    return target.is_object() && target.contains("url") && target["url"].is_string() ? target["url"] : Json();
  };
  if (!is_ok(fresh) || url_of(fresh) != url_of(first))
    return preclick("post_card_changed_before_click", {{"initial_target", first}, {"fresh_target", fresh}});
  Json point;
  try {
    point = validated_x_post_click_target(fresh, post_id);
  } catch (const std::exception& error) {
    return preclick("post_target_validation_error", {{"target", fresh}, {"error", text_of(error)}});
  }

  try {
    SitePage(SITE_ID, page).click(point);
  } catch (const std::exception& error) {
    // The click may have taken effect before the error arose, so the list is restored here as
    // well.
    return failure_payload("post_click_error", {{"post_id", post_id},
                                                {"navigation_policy", CARD_CLICK_ONLY},
                                                {"source_url", source_url},
                                                {"error", text_of(error)},
                                                {"close", restore_or_error(page, source_url, source, wait)}});
  }

  const auto [open, probe_error] = wait_for_open_post(page, post_id, wait);
  if (!is_ok(open)) {
    const std::string status = text_at(open, "status");
    // A gate outranks the page's own status. If every probe threw until time ran out, the starting
    // value is still there and the reason reads "waiting".
    const std::string reason = gate_reason(open) ? std::string(*gate_reason(open))
                               : status.empty()  ? "post_click_failed"
                                                 : status;
    return failure_payload(reason, {{"post_id", post_id},
                                    {"navigation_policy", CARD_CLICK_ONLY},
                                    {"source_url", source_url},
                                    {"open", open},
                                    {"probe_error", nullable(probe_error)},
                                    {"close", restore_or_error(page, source_url, source, wait)}});
  }

  PostReading reading = read_open_post(shared, context, post_id, num_comments);
  // Has to follow the reading, because going back leaves the post. Its outcome is part of the
  // result: a post read in full still counts as not ok if the list is lost.
  Json close = restore_or_error(page, source_url, source, wait);
  return x_clicked_post_result(post_id, source_url, std::move(reading.entity), std::move(reading.comments),
                               std::move(reading.state), std::move(reading.stage_errors), std::move(close));
}

// A boolean "ok" under "close" decides by itself; "origin_preserved" counts only without one. A
// record with neither ends the batch.
bool list_still_usable(const Json& record) {
  if (record.contains("close") && record["close"].is_object() && record["close"].contains("ok") &&
      record["close"]["ok"].is_boolean())
    return record["close"]["ok"].get<bool>();
  return record.contains("origin_preserved") && record["origin_preserved"] == true;
}

// A post id as a list gives it: digits, perhaps with blanks around them.
std::optional<std::string> readable_id(const Json& item) {
  if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) return std::nullopt;
  const std::string_view id = trim(item["id"].get_ref<const std::string&>());
  if (id.empty() || !std::ranges::all_of(id, [](char c) { return is_ascii_digit(c); })) return std::nullopt;
  return std::string(id);
}

}  // namespace

bool x_search_deep_read_supported(std::string_view filter) {
  return filter == "top" || filter == "latest";
}

// Requires two independent signs of identity, the target's own id and the id in its address. For
// post "12345" an address ending in "/status/99999" throws even if the id field matches. Only the
// two coordinates are passed on.
Json validated_x_post_click_target(const Json& target, std::string_view post_id) {
  const bool owned = is_true_at(target, "ok") && is_true_at(target, "hit_owned") && target.contains("id") &&
                     target["id"].is_string() && target["id"] == post_id;
  if (!owned) throw Error("X post click target is not owned by the expected timeline post");
  if (x_post_id(text_at(target, "url")) != std::optional<std::string>(post_id))
    throw Error("X post identity changed before click");
  if (!target.contains("x") || !target["x"].is_number()) throw Error("X post target is missing x");
  if (!target.contains("y") || !target["y"].is_number()) throw Error("X post target is missing y");
  return {{"x", target["x"].get<double>()}, {"y", target["y"].get<double>()}};
}

Json x_clicked_post_result(std::string_view post_id, std::string_view source_url, Json entity, Json comments,
                           Json state, Json stage_errors, Json close) {
  // Anything but an empty object counts as a failure, so malformed errors cannot pass for success.
  // A failed stage also takes precedence over a failed restore in "reason".
  const bool failed_stage = !stage_errors.is_object() || !stage_errors.empty();
  const bool restored = is_true_at(close, "ok");
  return {{"ok", !failed_stage && restored},
          {"reason", failed_stage ? Json("post_read_failed")
                     : restored   ? Json()
                                  : Json("originating_list_not_restored")},
          {"post_id", post_id},
          {"navigation_policy", CARD_CLICK_ONLY},
          {"source_url", source_url},
          {"open_strategy", "trusted_cdp_timeline_click"},
          {"entity", std::move(entity)},
          {"comments", std::move(comments)},
          {"state", std::move(state)},
          {"stage_errors", std::move(stage_errors)},
          {"close", std::move(close)}};
}

Json x_deep_read_status(const Json& posts, const Json& deep_posts, int64_t requested) {
  // Caps the request at the posts there are, and this capped number is what "requested" reports.
  // With 5 requested and 3 listed, 3 are wanted; if the batch stopped after 2, the status is not
  // ok. Posts with unreadable ids still count in the list's size, so they can make the result fall
  // short.
  const uint64_t wanted = posts.is_array() ? std::min<uint64_t>(std::max<int64_t>(requested, 0), posts.size()) : 0;
  const uint64_t attempted = deep_posts.is_array() ? deep_posts.size() : 0;
  const uint64_t completed =
      deep_posts.is_array() ? std::ranges::count_if(deep_posts, [](const Json& post) { return is_true_at(post, "ok"); })
                            : 0;
  const bool ok = requested <= 0 || (attempted == wanted && completed == wanted);
  return {{"ok", ok}, {"requested", wanted}, {"attempted", attempted}, {"completed", completed}};
}

bool x_source_surface_identity_matches(std::string_view source_url, const Json& source, std::string_view current_url,
                                       const Json& current) {
  // The address must match to the letter, and a list that is still loading does not count as
  // restored.
  if (source_url != current_url || gate_reason(current)) return false;
  if (!is_true_at(current, "ok") || !is_true_at(current, "hydrated")) return false;
  const std::string type = text_at(source, "page_type");
  const auto same = [&](std::string_view key) {
    const std::string wanted = text_at(source, key);
    // Without the test for emptiness, two states that both lack the name or query would count as
    // the same list.
    return !wanted.empty() && wanted == text_at(current, key);
  };
  if (type == "profile") return text_at(current, "page_type") == "profile" && same("profile_username");
  if (type == "search") return text_at(current, "page_type") == "search" && same("search_query");
  return false;
}

// One post in common is enough, since the list need not hold exactly the same posts after a
// return. If either side names none, nothing is proven and the answer is false.
bool x_source_surface_anchor_matches(const Json& source, const Json& current) {
  std::set<std::string> anchors;
  if (current.is_object() && current.contains("post_ids") && current["post_ids"].is_array()) {
    for (const Json& id : current["post_ids"]) {
      if (id.is_string()) anchors.insert(id.get<std::string>());
    }
  }
  if (anchors.empty() || !source.is_object() || !source.contains("post_ids") || !source["post_ids"].is_array())
    return false;
  return std::ranges::any_of(source["post_ids"],
                             [&](const Json& id) { return id.is_string() && anchors.contains(id.get<std::string>()); });
}

// Works in two phases: it returns to the list by at most one step back, then scrolls to the old
// offset. Calls into the page can throw from here, which is why the deep reader goes through
// restore_or_error.
Json restore_x_source_surface(const PageSession& page, std::string_view source_url, const Json& source,
                              double wait_seconds) {
  // Each phase gets this budget anew, so a wait of 30 gives up to 15 seconds for going back and
  // about 15 more for scrolling.
  const Duration budget = seconds_of(std::clamp(wait_seconds, 1.0, 15.0));
  std::string url = url_if_readable(page);
  Json state = run(page, "sourceSurfaceState");
  bool stepped_back = false;
  std::optional<std::string> back_error;
  std::optional<std::string> probe_error;
  // Captures by reference and judges the latest `url` and `state`, so both have to be refreshed
  // before it is asked again.
  const auto same_list = [&] { return x_source_surface_identity_matches(source_url, source, url, state); };
  const auto record = [&](std::string_view strategy) {
    return Json{{"ok", false},
                {"strategy", strategy},
                {"source_url", source_url},
                {"url", url},
                {"state", state},
                {"back_error", nullable(back_error)},
                {"probe_error", nullable(probe_error)},
                {"reason", "originating_list_not_restored"}};
  };

  if (!same_list()) {
    const bool on_post = text_at(state, "page_type") == "post";
    // Going back is allowed from a post, or from a gate whose address differs from the list's. On
    // a gate at the list's own address, or on some other page, a step back could lead further
    // away, so it is refused and the error fields for that step are dropped.
    if (!on_post && !(gate_reason(state) && url != source_url)) {
      Json refused = record("refused_wrong_surface");
      refused.erase("back_error");
      refused.erase("probe_error");
      return refused;
    }
    stepped_back = true;
    try {
      page.evaluate_json("(() => { history.back(); return {ok: true}; })()");
    } catch (const std::exception& error) {
      // Leaving the page can break the very call that asked for it, so the error is noted and the
      // loop below decides by what the page shows.
      back_error = text_of(error);
    }
    const Instant deadline = deadline_after(budget);
    while (Clock::now() < deadline && !same_list()) {
      sleep_for(PROBE_INTERVAL);
      url = url_if_readable(page);
      try {
        state = run(page, "sourceSurfaceState");
      } catch (const std::exception& error) {
        probe_error = text_of(error);
      }
    }
    if (!same_list()) return record("history_back_failed");
  }

  const int64_t target = scroll_offset(source);
  const Instant deadline = deadline_after(budget);
  while (true) {
    const int64_t offset = scroll_offset(state);
    if (offset != target) {
      // The distance is relative: from 300 to a target of 1200 it scrolls by 900, and a negative
      // distance moves up.
      page.scroll(target - offset);
      sleep_for(PROBE_INTERVAL);
    }
    url = url_if_readable(page);
    state = run(page, "sourceSurfaceState");
    const int64_t now_at = scroll_offset(state);
    // Up to 8 units off still counts, so 1208 is near a target of 1200 and 1209 is not. The offset
    // alone is not enough, because other posts may now stand there; hence the second test for a
    // shared post.
    const bool near = std::abs(now_at - target) < 9;
    const bool anchored = x_source_surface_anchor_matches(source, state);
    // Tested after the fresh reading, so even a restore that runs out of time reports the page as
    // it last stood.
    if ((near && anchored) || Clock::now() >= deadline) {
      const std::string_view strategy = !stepped_back ? "scroll_restore"
                                        : back_error  ? "history_back_after_context_change"
                                                      : "history_back";
      Json result = record(strategy);
      // The list's identity is checked once more, because the page may have changed while it was
      // being scrolled.
      const bool ok = near && anchored && same_list();
      result["ok"] = ok;
      result["reason"] = ok ? Json() : Json("originating_list_not_restored");
      result["expected_scroll_y"] = target;
      result["scroll_y"] = now_at;
      result["scroll_restored"] = near;
      result["anchor_restored"] = anchored;
      return result;
    }
  }
}

// Gives one record per post tried, in list order, and an empty array if no deep reads were asked
// for.
Json read_clicked_x_posts(const SharedPage& page, const ToolContext& context, const Json& posts, int64_t deep,
                          int64_t num_comments, double wait_seconds) {
  Json records = Json::array();
  if (deep < 1 || !posts.is_array()) return records;
  for (const Json& item : posts) {
    // Counts records and not list items, so an entry without a readable id does not use up one of
    // the `deep` places.
    if (static_cast<int64_t>(records.size()) >= deep) break;
    const auto id = readable_id(item);
    if (!id) continue;
    Json record;
    try {
      record = read_clicked_x_post(page, context, *id, num_comments, wait_seconds);
    } catch (const std::exception& error) {
      // After an unexpected error the state of the list is unknown, so the record denies that it
      // is preserved and the check below ends the batch.
      record = failure_payload("deep_read_error", {{"post_id", *id},
                                                   {"navigation_policy", CARD_CLICK_ONLY},
                                                   {"origin_preserved", false},
                                                   {"error", text_of(error)}});
    }
    records.push_back(record);
    // The failed record is kept before stopping, so the caller sees why fewer posts came back.
    // x_deep_read_status then finds fewer attempts than wanted, unless this was the last one.
    if (!list_still_usable(record)) break;
  }
  return records;
}

}  // namespace vemra::x

/*
 * Reads the requested posts one after another in the same tab, with replies if wanted, and answers
 * with their records in the order given. Each post is opened by its address, and the id on the
 * page is compared with the requested one before, during and after the read, so that another
 * page's content is not reported as a success. Once a record shows a gate, no further post is
 * opened and the rest get placeholder records. The overall `ok` needs every record to be ok.
 */
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/tools/tools.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::x {
namespace {

// An ok read is not enough: the page must also name the very id that was asked for.
bool is_post(const Json& detail, std::string_view id) {
  return is_ok(detail) && detail.contains("id") && detail["id"] == id;
}

std::string status_or(const Json& result, std::string_view fallback) {
  const std::string status = text_at(result, "status");
  return status.empty() ? std::string(fallback) : status;
}

// One post by its address or id, checked at every step to be the post asked for.
Json read_x_post(const SharedPage& page, const ToolContext& context, std::string_view input, int64_t num_comments,
                 double wait) {
  const std::string url = x_post_url(input);
  const auto id = x_post_id(url);
  if (!id) throw Error("canonical X post URL is missing a status id");

  navigate_https(*page, url);
  const Json detail = wait_for_browser_tool(*page, {SITE_ID, "postDetail", nullptr}, seconds(wait));
  const auto gate_record = [&](std::string_view gate, const Json& entity) {
    return failure_payload(gate, {{"input", input}, {"url", url}, {"entity", entity}});
  };
  const auto identity_record = [&](std::string_view reason, const Json& entity) {
    return failure_payload(reason, {{"input", input}, {"expected_id", *id}, {"url", url}, {"entity", entity}});
  };
  if (const auto gate = gate_reason(detail)) return gate_record(*gate, detail);
  if (!is_post(detail, *id))
    return identity_record(is_ok(detail) ? "wrong_post" : status_or(detail, "post_unavailable"), detail);

  // The wait above only establishes that the post is there; the reported entity comes from this
  // second read, so gate and id are checked again. A different id is now post_changed_during_read,
  // where the first read would have said wrong_post.
  const Json entity = invoke_browser_tool(page, context, {SITE_ID, "postDetail", nullptr});
  if (const auto gate = gate_reason(entity)) return gate_record(*gate, entity);
  if (!is_post(entity, *id)) {
    return identity_record(is_ok(entity) ? "post_changed_during_read" : status_or(entity, "post_changed_during_read"),
                           entity);
  }

  Json comments = Json::array();
  // With a limit of 0 no replies are read, and `comments` stays an empty array.
  if (num_comments > 0) {
    try {
      comments =
          invoke_browser_tool(page, context, {SITE_ID, "comments", {{"limit", num_comments}}}, {.collect = true});
    } catch (const std::exception& failure) {
      // The page state is read to tell a gate from a plain collection failure. That read may throw
      // too, so it is caught separately, and the first error is still the one reported under
      // `error`.
      Json state;
      try {
        state = run_site_browser_tool(*page, {SITE_ID, "pageState", nullptr});
      } catch (const std::exception& check) {
        state = {{"ok", false}, {"status", "state_check_failed"}, {"error", check.what()}};
      }
      const auto gate = gate_reason(state);
      return failure_payload(
          gate ? *gate : "comment_collection_failed",
          {{"input", input}, {"url", url}, {"entity", entity}, {"state", state}, {"error", failure.what()}});
    }
  }

  // The tab may have moved on while the replies were collected, so the id is checked a last time.
  // On a mismatch the entity and comments are still returned, marked `partial`.
  const Json final_state = run_site_browser_tool(*page, {SITE_ID, "postDetail", nullptr});
  if (!is_post(final_state, *id)) {
    const auto gate = gate_reason(final_state);
    const std::string reason = is_ok(final_state) ? "post_changed_during_read"
                               : gate             ? std::string(*gate)
                                                  : status_or(final_state, "page_changed_during_read");
    return failure_payload(reason, {{"input", input},
                                    {"url", url},
                                    {"entity", entity},
                                    {"comments", comments},
                                    {"state", final_state},
                                    {"partial", true}});
  }
  const std::string current = url_if_readable(*page);
  return {{"ok", true},       {"input", input},       {"url", current.empty() ? url : current},
          {"entity", entity}, {"comments", comments}, {"state", final_state}};
}

}  // namespace

Json get_posts_tool(const SharedPage& page, const Json& input, const ToolContext& context) {
  if (!input.contains("posts") || !input["posts"].is_array()) throw Error("missing required argument: posts");
  const Json& references = input["posts"];
  if (references.empty()) throw Error("at least one --post is required");
  // Defaults to 8 and is clamped: 150 becomes 100 and -3 becomes 0, while a non-integer such as
  // 2.5 falls back to 8.
  const int64_t num_comments = bounded_count(input, "num_comments", 8, 0, 100);
  const double wait = wait_seconds_of(input);

  Json posts = Json::array();
  std::optional<std::string> stopped_on;
  for (const Json& reference : references) {
    // Skipped references still get a record, so `count` and the order match the request.
    if (stopped_on) {
      posts.push_back({{"ok", false},
                       {"status", "unprocessed_after_gate"},
                       {"reason", *stopped_on},
                       {"input", reference.is_string() ? reference : Json("")}});
      continue;
    }
    // A non-string counts as blank here and ends the call with an error; after a gate this check
    // is not reached, and such a reference is recorded with an empty input.
    const std::string_view text = reference.is_string() ? trim(reference.get_ref<const std::string&>()) : "";
    if (text.empty()) throw Error("each --post must be a non-empty URL or id");
    posts.push_back(read_x_post(page, context, text, num_comments, wait));
    // The record just made is examined, not the page, so a gate met at any step of the read has to
    // show in its payload.
    if (const auto gate = gate_reason(posts.back())) stopped_on = std::string(*gate);
  }
  const bool all_read = std::ranges::all_of(posts, [](const Json& post) { return is_true_at(post, "ok"); });
  return {{"ok", all_read},
          {"count", posts.size()},
          {"posts", posts},
          {"stopped_on_gate", stopped_on ? Json(*stopped_on) : Json()}};
}

}  // namespace vemra::x

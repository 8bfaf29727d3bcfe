/*
 * Likes one post on X from the post's own page. It opens the address, waits for the post's details
 * and checks for a gate and for the right id, then asks the page for the like button and lets
 * commit_toggle carry out the write. Refusals before that point carry the page detail and a submit
 * click count of 0.
 */
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/tools/tools.h"
#include "sites/x/writes/toggle.h"
#include "util/error.h"

namespace vemra::x {

Json like_tool(const SharedPage& shared, const Json& input, const ToolContext&) {
  const PageSession& page = *shared;
  const std::string post = required_string(input, "post");
  const double wait = wait_seconds_of(input);
  const std::string url = x_post_url(post);
  const auto id = x_post_id(url);
  if (!id) throw Error("canonical X post URL is missing a status id");

  navigate_https(page, url);
  const Json detail = wait_for_browser_tool(page, {SITE_ID, "postDetail", nullptr}, seconds(wait));
  const auto refused = [&](std::string_view reason) {
    return failure_payload(reason, {{"post", post}, {"url", url}, {"detail", detail}, {"submit_click_count", 0}});
  };
  // Tested before the id, so a gate is reported as itself and not as an unavailable post.
  if (const auto gate = gate_reason(detail)) return refused(*gate);
  if (!is_ok(detail) || detail["id"] != *id) {
    const std::string status = text_at(detail, "status");
    return refused(is_ok(detail) ? "wrong_post" : status.empty() ? "post_unavailable" : status);
  }

  const Json arguments = {{"post_id", *id}};
  const Json target = run_site_browser_tool(page, {SITE_ID, "likeTarget", arguments});
  // The actor is known only from the target, which is therefore fetched before the key is built:
  // actor ann and post 123 give x:like:ann:123.
  const std::string actor = text_at(target, "actor");
  return commit_toggle(page,
                       {.kind = SocialActionKind::Like,
                        .idempotency_key = fmt::format("x:like:{}:{}", actor, *id),
                        .target_id = *id,
                        .target_url = x_url("/i/status/" + *id),
                        .callable = "likeTarget",
                        .identity_key = "post_id",
                        .identity_value = *id,
                        .state_field = "liked",
                        .wait_seconds = wait,
                        .target_args = arguments},
                       target);
}

}  // namespace vemra::x

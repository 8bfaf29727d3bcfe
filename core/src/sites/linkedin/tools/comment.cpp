// One comment has one receipt, found by member, post and text, so a repeated call never submits it again. Everything
// that the page can tell is checked before anything is typed, and again right before the one submit.
#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/arguments.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/common/typed_text.h"
#include "sites/linkedin/addresses.h"
#include "sites/linkedin/tools/tools.h"
#include "util/error.h"

namespace vemra::linkedin {
namespace {

constexpr size_t MAX_COMMENT_CHARS = 10000;
constexpr std::chrono::seconds PREPARATION_LIFE = 300s;
constexpr Duration FOCUS_SETTLE = 150ms;
constexpr Duration DRAFT_WAIT = 5s;
constexpr Duration DRAFT_POLL = 150ms;
constexpr Duration OBSERVE_POLL = 500ms;

struct CommentRequest {
  std::string post;
  std::string text;
  Duration wait;
  std::string url;
  std::string post_id;
};

CommentRequest parse_comment_request(const Json& input) {
  CommentRequest request{.post = required_string(input, "post")};
  request.text = comment_text_argument(input, MAX_COMMENT_CHARS);
  request.wait = wait_of(input);
  request.url = linkedin_post_url(request.post);
  const auto post_id = linkedin_post_id_from_url(request.url);
  if (!post_id) throw Error("LinkedIn post URL is missing an activity id");
  request.post_id = *post_id;
  return request;
}

// Signed in, with the navigation shell and no sign-in form beside it.
bool shows_member(const Json& page_state) {
  return is_ok(page_state) && is_true_at(page_state, "authenticated") && !is_true_at(page_state, "login_gate_present");
}

uint64_t exact_count(const Json& observation) {
  return unsigned_at(observation, "total_exact_count").value_or(0);
}

class CommentAction {
 public:
  CommentAction(const PageSession& page, const CommentRequest& request) : page_(page), request_(request) {}

  Json perform() {
    open_post();
    const Json preflight = rendered_comments();
    if (!is_ok(preflight)) {
      refuse(non_blank_at(preflight, "status").value_or("comment_preflight_failed"), {{"reconcile", preflight}});
    }
    const Json& actor = member(preflight, "actor");
    actor_ = {text_at(actor, "id"), text_at(actor, "display_name")};
    if (actor_.id.empty() || actor_.display_name.empty()) refuse("current_user_unknown", {{"reconcile", preflight}});

    open_receipt();
    Json result = receipt_.status == SocialActionStatus::Draft ? post(preflight) : answer_again(preflight);
    result.update({{"post_id", request_.post_id}, {"url", request_.url}, {"comment", request_.text}});
    return result;
  }

 private:
  void open_post() const {
    navigate_https(page_, request_.url);
    const Json detail = wait_for_browser_tool(page_, {SITE_ID, "postDetail", nullptr}, request_.wait);
    const Json page_state = script("pageState");
    const Json details = {
        {"post", request_.post}, {"url", request_.url}, {"detail", detail}, {"page_state", page_state}};
    if (const auto gate = gate_reason(page_state)) refuse_write(*gate, details);
    if (!shows_member(page_state)) refuse_write("login_required", details);
    if (is_ok(detail) && text_at(detail, "post_id") == request_.post_id) return;

    std::string reason = "wrong_post";
    if (!is_ok(detail)) {
      const Json& named = detail.contains("status") ? detail["status"] : member(detail, "error");
      reason = named.is_string() ? named.get<std::string>() : "post_unavailable";
    }
    Json refused = details;
    refused["expected_post_id"] = request_.post_id;
    refuse_write(reason, std::move(refused));
  }

  void open_receipt() {
    const ActionIntent intent{.platform = std::string(SITE_ID),
                              .action = SocialActionKind::Comment,
                              .target = {request_.post_id, linkedin_activity_url(request_.post_id)},
                              .actor = actor_,
                              .preview = {.text = request_.text}};
    const std::string key = fmt::format("linkedin:comment:{}:{}:{}", actor_.id, request_.post_id, request_.text);
    receipt_ = open_action(store_, key, intent);
  }

  // A reserved submit is never made again: the page can only show what became of it.
  Json answer_again(const Json& preflight) {
    return replay_from_receipt(store_, receipt_, value_string_array(preflight));
  }

  Json post(const Json& preflight) {
    if (exact_count(preflight) > 0)
      refuse("exact_comment_preexists", {{"comment", request_.text}, {"reconcile", preflight}});
    focus_empty_editor();
    type_comment();
    const Json point = verified_submit_point();
    const Json latest = rendered_comments();
    if (!is_ok(latest) || text_at(member(latest, "actor"), "id") != actor_.id || exact_count(latest) > 0) {
      refuse("actor_or_comment_state_changed_before_submit", {{"reconcile", latest}});
    }
    const std::vector<std::string> earlier = value_string_array(latest);
    const ActionParties parties{actor_.id, request_.post_id};
    store_.mark_prepared(receipt_.action_id, parties, PREPARATION_LIFE);
    const SubmitOutcome outcome = submit_once(
        store_, receipt_.action_id,
        {.parties = parties,
         .existing_ids = earlier,
         .click = [&] { page_.click(number_at(point, "x").value_or(0), number_at(point, "y").value_or(0)); },
         .observe = [&] { return await_new_comment(earlier); }});
    return report(outcome, preflight);
  }

  void focus_empty_editor() const {
    const Json editor = script("commentEditorTarget", post_arguments());
    require_target(editor, "editor");
    page_.click(number_at(editor, "x").value_or(0), number_at(editor, "y").value_or(0));
    sleep_for(FOCUS_SETTLE);
    const Json draft = script("commentDraftState", post_arguments());
    const Json& value = member(draft, "value");
    if (!is_ok(draft) || !is_true_at(draft, "focused") || (value.is_string() && !value.get<std::string>().empty())) {
      refuse("comment_editor_not_empty_or_focused", {{"draft", draft}});
    }
  }

  void type_comment() const {
    page_.type_chars(request_.text);
    Json draft;
    const bool typed = poll_until(DRAFT_WAIT, DRAFT_POLL, [&] {
      draft = script("commentDraftState", post_arguments());
      return string_at(draft, "value") == request_.text;
    });
    if (!typed) refuse("comment_draft_mismatch", {{"draft", draft}});
  }

  Json verified_submit_point() const {
    const Json page_state = script("pageState");
    if (!shows_member(page_state)) {
      refuse(gate_reason(page_state).value_or("page_gate_before_submit"), {{"page_state", page_state}});
    }
    const Json detail = script("postDetail");
    const Json draft = script("commentDraftState", post_arguments());
    const Json submit = script("commentSubmitTarget", post_arguments());
    const auto point = require_target(submit, "submit");
    if (!is_ok(detail) || string_at(detail, "post_id") != request_.post_id ||
        string_at(draft, "value") != request_.text) {
      refuse("volatile_state_changed_before_submit",
             {{"page_state", page_state}, {"detail", detail}, {"draft", draft}});
    }
    return point;
  }

  SubmitEffect await_new_comment(const std::vector<std::string>& earlier) {
    const auto id = poll_until(request_.wait, OBSERVE_POLL, [&]() -> std::optional<std::string> {
      const Json reading = rendered_comments();
      observation_ = reading;
      if (string_at(member(reading, "actor"), "id") != actor_.id) {
        throw Error("signed-in actor changed after submit dispatch");
      }
      return first_new_id(value_string_array(reading), earlier);
    });
    return {.seen = id.has_value(), .created_id = id};
  }

  Json report(const SubmitOutcome& outcome, const Json& preflight) const {
    Json answer = submit_report(outcome, receipt_.action_id, "trusted_pointer_and_keyboard");
    answer.update(
        {{"baseline_exact_comment_count", unsigned_at(preflight, "count").value_or(0)}, {"reconcile", observation_}});
    return answer;
  }

  // Only a point that the page's hit test showed to land on this post's own control.
  Json require_target(const Json& target, std::string_view name) const {
    if (auto point = verified_write_target(target, "post_id", request_.post_id)) return std::move(*point);
    refuse(non_blank_at(target, "status").value_or(fmt::format("comment_{}_unavailable", name)), {{name, target}});
  }

  Json rendered_comments() const {
    return script("renderedCommentState", {{"post_id", request_.post_id}, {"text", request_.text}});
  }

  Json post_arguments() const { return {{"post_id", request_.post_id}}; }

  Json script(std::string_view callable, const Json& arguments = nullptr) const {
    return run_site_browser_tool(page_, {SITE_ID, callable, arguments});
  }

  [[noreturn]] void refuse(std::string_view reason, Json details) const {
    details.update({{"post_id", request_.post_id}, {"url", request_.url}});
    refuse_write(reason, std::move(details));
  }

  const PageSession& page_;
  const CommentRequest& request_;
  const ActionStore store_ = ActionStore::open_default();
  ActionActor actor_;
  ActionReceipt receipt_;
  Json observation_ = {{"ok", false}, {"status", "not_observed"}, {"ids", Json::array()}};
};

}  // namespace

Json comment_tool(const LinkedInCall& call) {
  const CommentRequest request = parse_comment_request(call.input);
  return result_or_refusal([&] { return CommentAction(*call.page, request).perform(); });
}

}  // namespace vemra::linkedin

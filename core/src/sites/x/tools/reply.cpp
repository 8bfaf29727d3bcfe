// A reply under a post, typed into the editor on the post's own page, or with `inline` from the timeline's reply
// overlay. One reply has one receipt, found by account, post and text, so a repeated call never submits it again.
#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/arguments.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/common/typed_text.h"
#include "sites/x/addresses.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/tools/timeline_reply.h"
#include "sites/x/tools/tools.h"
#include "sites/x/writes/draft.h"
#include "util/error.h"

namespace vemra::x {
namespace {

// Applied before the two routes part, so a reply from the timeline is held to the same limit.
constexpr size_t MAX_CHARS = 10'000;
// Bounds the wait for the editor alone. Loading the post and reading the reply back take the
// caller's `wait_seconds` instead.
constexpr Duration EDITOR_WAIT = 8s;
constexpr Duration AFTER_EDITOR_CLICK = 150ms;
constexpr Duration READ_BACK_INTERVAL = 500ms;
constexpr std::chrono::seconds PREPARATION_LIFE = 300s;

// The address and the id stay empty until `reply_tool` derives them from `post`, and
// `PermalinkReply` needs both.
struct ReplyRequest {
  std::string post;
  std::string text;
  double wait_seconds = 30;
  std::string url;
  std::string post_id;
};

// The point of a target of the open post's own, proven by the page script.
std::optional<Json> owned_point(const Json& target, std::string_view post_id) {
  // The id must match as well, so a reply box that belongs to another post counts as missing even
  // when it could be clicked. An empty answer makes the caller refuse before any click.
  if (!is_true_at(target, "ok") || !is_true_at(target, "hit_owned") || text_at(target, "post_id") != post_id)
    return std::nullopt;
  return point_of(target);
}

// Makes one attempt on the post's own page: it opens the post, identifies the account, opens the
// receipt, fills the editor, clicks once and reads the conversation back. The page and the request
// are held by reference and must outlive the object. Each refusal throws, so a later step can rely
// on the earlier ones having passed.
class PermalinkReply {
 public:
  PermalinkReply(const PageSession& page, const ReplyRequest& request) : page_(page), request_(request) {}

  Json perform() {
    navigate_https(page_, request_.url);
    const Json detail = wait_for_browser_tool(page_, {SITE_ID, "postDetail", nullptr}, seconds(request_.wait_seconds));
    // The gate is looked at first, so that it is reported under its own reason and not as an
    // unavailable post.
    if (const auto gate = gate_reason(detail)) refuse_post(*gate, detail, false);
    if (!is_true_at(detail, "ok") || text_at(detail, "id") != request_.post_id) {
      // A page that loaded but shows another post gives `wrong_post`. One that did not load gives
      // its own status, or `post_unavailable` when it has none.
      refuse_post(is_true_at(detail, "ok") ? "wrong_post" : status_or(detail, "post_unavailable"), detail, true);
    }

    // This read serves three ends: it names the account for the receipt's key, tells whether the
    // same reply already stands there, and lists the reply ids that a replay is answered with.
    const Json baseline = rendered();
    if (!is_true_at(baseline, "ok")) refuse(status_or(baseline, "reply_preflight_failed"), {{"reconcile", baseline}});
    actor_ = text_at(baseline, "author");
    if (actor_.empty()) refuse("current_user_unknown", {{"reconcile", baseline}});
    // Account `ann`, post 123 and text `hi` give the key `x:reply:ann:123:hi`. Another wording is
    // therefore another reply with a receipt of its own.
    receipt_ = open_action(store_, fmt::format("x:reply:{}:{}:{}", actor_, request_.post_id, request_.text),
                           {.platform = std::string(SITE_ID),
                            .action = SocialActionKind::Reply,
                            .target = {request_.post_id, x_url("/i/status/" + request_.post_id)},
                            .actor = {actor_, "@" + actor_},
                            .preview = {.text = request_.text}});
    // The receipt goes before the page: a reply already begun is answered from its record even
    // when the text is visible. The visible check below then covers a reply whose receipt is still
    // a draft, and ends without a click.
    if (receipt_.status != SocialActionStatus::Draft) return answer_again(baseline);
    if (is_true_at(baseline, "visible")) {
      return with_request(
          {{"ok", true}, {"status", "already_present"}, {"submit_click_count", 0}, {"reconcile", baseline}});
    }
    return reply(baseline);
  }

 private:
  Json post_args() const { return {{"post_id", request_.post_id}}; }
  Json rendered() const {
    return run_x(page_, "renderedReplyState", {{"post_id", request_.post_id}, {"text", request_.text}});
  }
  Json draft() const { return run_x(page_, "replyDraftState", post_args()); }

  Json with_request(Json answer) const {
    answer.update({{"post_id", request_.post_id}, {"url", request_.url}, {"reply", request_.text}});
    return answer;
  }

  [[noreturn]] void refuse_post(std::string_view reason, const Json& detail, bool with_expected_id) const {
    Json details = {{"post", request_.post}, {"url", request_.url}, {"detail", detail}};
    if (with_expected_id) details["expected_post_id"] = request_.post_id;
    refuse_write(reason, std::move(details));
  }

  [[noreturn]] void refuse(std::string_view reason, Json evidence) const {
    evidence.update({{"post_id", request_.post_id}, {"url", request_.url}});
    refuse_write(reason, std::move(evidence));
  }

  // A submit reserved before: it is never made again, and the conversation may show by now that it landed.
  Json answer_again(const Json& baseline) {
    return with_request(replay_from_receipt(store_, receipt_, ids_of(baseline)));
  }

  Json reply(const Json& baseline) {
    const Json editor = wait_for_browser_tool(page_, {SITE_ID, "replyEditorTarget", post_args()}, EDITOR_WAIT);
    const auto point = owned_point(editor, request_.post_id);
    if (!point) refuse(status_or(editor, "reply_editor_unavailable"), {{"editor", editor}});
    SitePage(SITE_ID, page_).click(*point);
    // Leaves the click time to take effect, since the draft read next must already report the
    // focus.
    sleep_for(AFTER_EDITOR_CLICK);

    const Json first_draft = draft();
    const std::string value = draft_text(first_draft);
    const bool ready = is_true_at(first_draft, "ok") && is_true_at(first_draft, "focused");
    // An editor that holds exactly the requested text is accepted and the typing is skipped. Any
    // other text is refused, because typing into it would mix two drafts.
    if (!ready || (!value.empty() && value != request_.text))
      refuse("reply_editor_not_empty_or_focused", {{"draft", first_draft}});
    if (value.empty()) {
      // The callback reads the editor back, so the result rests on what the page holds and not on
      // the keys that were sent.
      const TypedDraft typed = type_draft(page_, request_.text, [&] { return draft(); });
      if (!typed.matches) refuse("reply_draft_mismatch", {{"draft", typed.draft}});
    }

    // Typing takes time in which the page can change, so the page, the open post and the draft are
    // all read afresh before a submit target is looked for.
    const Json page_state = run_x(page_, "pageState");
    const Json detail = run_x(page_, "postDetail");
    const Json latest_draft = draft();
    if (!is_true_at(page_state, "ok") || !is_true_at(detail, "ok") || text_at(detail, "id") != request_.post_id ||
        draft_text(latest_draft) != request_.text) {
      refuse("volatile_state_changed_before_submit",
             {{"page_state", page_state}, {"detail", detail}, {"draft", latest_draft}});
    }
    const Json submit = run_x(page_, "replySubmitTarget", post_args());
    const auto submit_point = owned_point(submit, request_.post_id);
    if (!submit_point) refuse(status_or(submit, "reply_submit_unavailable"), {{"submit", submit}});
    // The last read before the click, later than the baseline. Its ids become the known ones, so a
    // reply that appeared while the text was typed is not taken for the result of this submit.
    const Json latest = rendered();
    if (!is_true_at(latest, "ok") || text_at(latest, "author") != actor_ || is_true_at(latest, "visible"))
      refuse("actor_or_reply_state_changed_before_submit", {{"reconcile", latest}});
    return report(submit_reply(*submit_point, ids_of(latest)), baseline);
  }

  // The receipt is marked prepared before `submit_once` gets it, with the same account and post
  // both times. The callbacks refer to the arguments of this call, so they must not be kept after
  // it returns.
  SubmitOutcome submit_reply(const Json& point, const std::vector<std::string>& earlier_ids) {
    const ActionParties parties{actor_, request_.post_id};
    store_.mark_prepared(receipt_.action_id, parties, PREPARATION_LIFE);
    return submit_once(store_, receipt_.action_id,
                       {.parties = parties,
                        .existing_ids = earlier_ids,
                        .click = [&] { SitePage(SITE_ID, page_).click(point); },
                        .observe = [&] { return await_new_reply(earlier_ids); }});
  }

  // Reads the conversation until a reply of the text by the account shows that was not there before the submit.
  SubmitEffect await_new_reply(const std::vector<std::string>& earlier_ids) {
    // With known ids {5}, a read of {5, 9} yields 9 and ends the wait. Running out of time is no
    // exception: the effect is then unseen and has no id, and the last state is kept for the
    // report.
    const auto id = poll_until(seconds(request_.wait_seconds), READ_BACK_INTERVAL, [&] {
      last_state_ = rendered();
      // Ids read under another account prove nothing about this reply, so the wait ends with an
      // error instead of matching them.
      if (text_at(last_state_, "author") != actor_) throw Error("signed-in actor changed after submit dispatch");
      return first_new_id(ids_of(last_state_), earlier_ids);
    });
    return {.seen = id.has_value(), .created_id = id};
  }

  Json report(const SubmitOutcome& outcome, const Json& baseline) const {
    const Json& count = member(baseline, "count");
    Json answer = submit_report(outcome, receipt_.action_id, "trusted_pointer_and_keyboard");
    // The count comes from before the typing, and is given as 0 when the page returned no unsigned
    // number.
    answer.update(
        {{"baseline_exact_reply_count", count.is_number_unsigned() ? count : Json(0)}, {"reconcile", last_state_}});
    return with_request(std::move(answer));
  }

  const PageSession& page_;
  const ReplyRequest& request_;
  const ActionStore store_ = ActionStore::open_default();
  std::string actor_;
  ActionReceipt receipt_;
  // Until the first read after the submit.
  Json last_state_ = {{"ok", false}, {"status", "not_observed"}, {"ids", Json::array()}};
};

}  // namespace

Json reply_tool(const SharedPage& shared, const Json& input, const ToolContext&) {
  ReplyRequest request{.post = required_string(input, "post"),
                       .text = typed_text_argument(input, "reply text", MAX_CHARS)};
  // Branches off before the address is worked out, because the timeline route derives the address,
  // the id and the wait itself.
  if (is_true_at(input, "inline")) return reply_from_timeline(*shared, request.post, request.text, input);
  request.wait_seconds = wait_seconds_of(input);
  request.url = x_post_url(request.post);
  const auto id = x_post_id(request.url);
  if (!id) throw Error("canonical X post URL is missing a status id");
  request.post_id = *id;
  // Refusals thrown inside become the tool's answer. The address errors above lie outside this
  // wrapper and reach the caller as exceptions.
  return result_or_refusal([&] { return PermalinkReply(*shared, request).perform(); });
}

}  // namespace vemra::x

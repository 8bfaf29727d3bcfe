/*
 * Replies through the overlay that a post's icon opens over the timeline, and judges success by
 * the tab's return. The timeline's state supplies the path and address used later, and the
 * revealed post supplies the account and the description that the overlay scripts are given. The
 * receipt then decides whether anything is clicked. Refusals made after the icon's click first try
 * to close the overlay, so that the timeline is left usable.
 */
#include "sites/x/tools/timeline_reply.h"

#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/x/addresses.h"
#include "sites/x/stream.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/writes/draft.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::x {
namespace {

// Applies to the editor and to the submit button separately, each with its own full wait.
constexpr Duration OVERLAY_WAIT = 8s;
constexpr Duration AFTER_EDITOR_CLICK = 150ms;
constexpr Duration RETURN_POLL = 400ms;
constexpr std::chrono::seconds PREPARATION_LIFE = 300s;

// Best effort, after a failure in the overlay: what ended the reply is what the caller reports.
void close_reply_overlay(const PageSession& page) {
  // Starts without a point, so a read that throws ends at the return below instead of clicking
  // anywhere.
  Json target = {{"ok", false}};
  try {
    target = run_x(page, "overlayCloseTarget");
  } catch (const std::exception&) {
  }
  const auto point = point_of(target);
  if (!point) return;
  try {
    SitePage(SITE_ID, page).click(*point);
  } catch (const std::exception&) {
  }
}

// Serves one attempt. The page is held by reference and the text as a view, so both must outlive
// the object. The path, the address and the account are filled in by `perform` before the steps
// that use them.
class TimelineReply {
 public:
  TimelineReply(const PageSession& page, std::string_view post, std::string_view text, const Json& input)
      : page_(page), text_(text), wait_(wait_seconds_of(input)), post_url_(x_post_url(post)) {
    const auto id = x_post_id(post_url_);
    if (!id) throw Error("canonical X post URL is missing a status id");
    post_id_ = *id;
  }

  Json perform() {
    const Json timeline = run_x(page_, "timelineState");
    // The timeline's address is not known yet, so these two refusals carry the post's address. The
    // later ones carry the timeline's.
    if (const auto gate = gate_reason(timeline)) refuse_on(*gate, "state", timeline, post_url_);
    if (!is_ok(timeline)) refuse_on(status_or(timeline, "not_timeline"), "state", timeline, post_url_);
    path_ = text_at(timeline, "path");
    timeline_url_ = text_at(timeline, "url");

    // Scrolls until the post's reply icon is found. Its answer also names the account, so the
    // receipt cannot be opened before this step.
    const Json target = reveal_stream_target(page_, "streamReplyTarget", {{"post_id", post_id_}}, wait_);
    if (!is_ok(target)) refuse(status_or(target, "reply_button_unavailable"), "target", target);
    actor_ = text_at(target, "actor");
    if (actor_.empty()) refuse_write("current_user_unknown", {{"post_id", post_id_}, {"url", timeline_url_}});
    // The scripts for the editor, the draft and the submit button all get this one description of
    // the post, by author, text and time, where the stream was searched by id.
    overlay_args_ = {{"username", text_at(target, "username")},
                     {"text", text_at(target, "text")},
                     {"published_at", text_at(target, "published_at")}};

    // The key must keep the form used on the post's own page, or the two routes would no longer
    // meet in one receipt.
    receipt_ = open_action(store_, fmt::format("x:reply:{}:{}:{}", actor_, post_id_, text_),
                           {.platform = std::string(SITE_ID),
                            .action = SocialActionKind::Reply,
                            .target = {post_id_, post_url_},
                            .actor = {actor_, "@" + actor_},
                            .preview = {.text = std::string(text_)}});
    // An answer from the record reports zero clicks, since this call has not even opened the
    // overlay.
    if (auto recorded = recorded_answer(receipt_)) return with_request(std::move(*recorded), 0);
    return reply(target);
  }

 private:
  [[noreturn]] void refuse_on(std::string_view reason, std::string_view step, const Json& result,
                              std::string_view url) const {
    refuse_write(reason, {{"post_id", post_id_}, {"url", url}, {std::string(step), result}});
  }
  [[noreturn]] void refuse(std::string_view reason, std::string_view step, const Json& result) const {
    refuse_on(reason, step, result, timeline_url_);
  }
  [[noreturn]] void refuse_and_close(std::string_view reason, std::string_view step, const Json& result) const {
    // Has to come first, because the refusal throws and nothing after it runs.
    close_reply_overlay(page_);
    refuse(reason, step, result);
  }

  Json with_request(Json answer, int clicks) const {
    answer.update({{"post_id", post_id_},
                   {"url", timeline_url_},
                   {"reply", text_},
                   {"inline", true},
                   {"submit_click_count", clicks}});
    return answer;
  }

  Json draft() const { return run_x(page_, "overlayReplyDraftState", overlay_args_); }

  Json reply(const Json& target) {
    const auto icon = point_of(target);
    // No overlay is open at this point, so a plain refusal is enough.
    if (!icon) refuse("reply_button_obscured", "target", target);
    SitePage(SITE_ID, page_).click(*icon);

    const Json editor =
        wait_for_browser_tool(page_, {SITE_ID, "overlayReplyEditorTarget", overlay_args_}, OVERLAY_WAIT);
    const auto editor_point = point_of(editor);
    if (!editor_point) refuse_and_close(status_or(editor, "reply_overlay_not_found"), "editor", editor);
    SitePage(SITE_ID, page_).click(*editor_point);
    sleep_for(AFTER_EDITOR_CLICK);

    const Json first_draft = draft();
    const std::string value = draft_text(first_draft);
    const bool ready = is_true_at(first_draft, "ok") && is_true_at(first_draft, "focused");
    // The overlay may open with text in it. Text equal to the request is used as it stands, and
    // other text ends the reply instead of being added to.
    if (!ready || (!value.empty() && value != text_))
      refuse_and_close("reply_editor_not_empty_or_focused", "draft", first_draft);
    if (value.empty()) {
      const TypedDraft typed = type_draft(page_, text_, [&] { return draft(); });
      if (!typed.matches) refuse_and_close("reply_draft_mismatch", "draft", typed.draft);
    }

    // Waited for instead of read once, so a button that becomes ready a moment after the typing is
    // still found.
    const Json submit =
        wait_for_browser_tool(page_, {SITE_ID, "overlayReplySubmitTarget", overlay_args_}, OVERLAY_WAIT);
    const auto submit_point = point_of(submit);
    if (!submit_point) refuse_and_close(status_or(submit, "reply_submit_unavailable"), "submit", submit);
    return report(submit_reply(*submit_point));
  }

  SubmitOutcome submit_reply(const Json& point) {
    const ActionParties parties{actor_, post_id_};
    store_.mark_prepared(receipt_.action_id, parties, PREPARATION_LIFE);
    // No earlier reply ids are passed, because success is read from the overlay closing. The
    // effect therefore never carries the id of the new reply.
    return submit_once(store_, receipt_.action_id,
                       {.parties = parties,
                        .click = [&] { SitePage(SITE_ID, page_).click(point); },
                        .observe = [&] { return await_return(); }});
  }

  // Reads the page until the overlay has gone and the tab is back on the timeline, or has moved on elsewhere.
  SubmitEffect await_return() {
    const bool ended = poll_until(seconds(wait_), RETURN_POLL, [&] {
      last_state_ = run_x(page_, "overlayClosed", {{"path", path_}});
      // The two named statuses end the wait early, as further reading would not help, but they do
      // not count as success. A return to the timeline gives `seen` true, while `left_timeline` or
      // a timeout gives false.
      return is_ok(last_state_) || is_one_of(text_at(last_state_, "status"), {"left_timeline", "graduated_access"});
    });
    return {.seen = ended && is_ok(last_state_)};
  }

  // Once the receipt is settled, a page that could not be read back fails the call: its click is on the receipt, so
  // nothing clicks it again.
  Json report(const SubmitOutcome& outcome) const {
    if (outcome.observation_error) throw Error(*outcome.observation_error);
    Json answer = submit_report(outcome, receipt_.action_id, "timeline_reply_overlay");
    answer.erase("platform_api_called");
    answer.erase("reconcile_error");
    const std::string now = url_if_readable(page_);
    answer.update({{"return_url", timeline_url_}, {"state", last_state_}});
    // This sets the address to the timeline's, so the tab's present address must be written after
    // it. The timeline's remains when the tab's cannot be read.
    answer = with_request(std::move(answer), 1);
    answer["url"] = now.empty() ? timeline_url_ : now;
    return answer;
  }

  const PageSession& page_;
  const std::string_view text_;
  const double wait_;
  const std::string post_url_;
  std::string post_id_;
  std::string path_;
  std::string timeline_url_;
  std::string actor_;
  Json overlay_args_;
  const ActionStore store_ = ActionStore::open_default();
  ActionReceipt receipt_;
  // Until the first read after the submit.
  Json last_state_ = Json::object();
};

}  // namespace

Json reply_from_timeline(const PageSession& page, std::string_view post, std::string_view text, const Json& input) {
  // Built outside the wrapper, so a post without a usable id throws to the caller, while refusals
  // in `perform` become the answer.
  TimelineReply reply(page, post, text, input);
  return result_or_refusal([&] { return reply.perform(); });
}

}  // namespace vemra::x

/*
 * Writes one comment on a post at most once, tying the page steps of a `CommentPage` to a receipt
 * in the `ActionStore`. It opens the post, identifies the signed-in actor and opens the receipt. A
 * draft leads on to typing, a second check of the page and a single guarded click; any later
 * status is answered from the receipt and the ids now on the page. The last reading after the
 * click is kept for the report.
 */
#include "sites/common/actions/comment_write.h"

#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/page/site_page.h"
#include "util/error.h"

namespace vemra {
namespace {

// Lies within the 1 to 600 seconds that `mark_prepared` allows, so it is used unchanged.
constexpr std::chrono::seconds PREPARATION_LIFE = 300s;
constexpr Duration OBSERVE_POLL = 500ms;

class CommentWrite {
 public:
  CommentWrite(const CommentTarget& target, CommentPage& page) : target_(target), page_(page) {}

  Json perform() {
    // Must come first: the actor is read from this result, and `post_address` is known only once
    // the post is open.
    const RenderedComments baseline = page_.open();
    const ActionActor actor = baseline.actor();
    // The actor's id is part of the receipt's key, so without it a repeat could not be recognised.
    if (actor.id.empty() || actor.display_name.empty())
      page_.refuse("current_user_unknown", {{"reconcile", baseline.state}});
    open_receipt(actor);
    // A reserved submit is never made again: the page can only show what became of it.
    Json result = receipt_.status == SocialActionStatus::Draft
                      ? post(baseline)
                      : replay_from_receipt(store_, receipt_, baseline.own_ids());
    result.update({{target_.id_name, target_.id}, {"url", target_.url}, {"comment", target_.text}});
    return result;
  }

 private:
  void open_receipt(const ActionActor& actor) {
    const ActionIntent intent{.platform = std::string(target_.site),
                              .action = SocialActionKind::Comment,
                              .target = {target_.id, page_.post_address()},
                              .actor = actor,
                              .preview = {.text = target_.text}};
    // Site "dy", actor "7", post "42" and text "hi" give "dy:comment:7:42:hi". The same text by
    // the same account on the same post is thus one action, while another account gets its own
    // receipt.
    const std::string key = fmt::format("{}:comment:{}:{}:{}", target_.site, actor.id, target_.id, target_.text);
    receipt_ = open_action(store_, key, intent);
  }

  Json post(const RenderedComments& baseline) {
    // The same text by anyone ends the write. Nothing was reserved yet, so the receipt stays a
    // draft and a later call can try again.
    if (baseline.any_by_anyone())
      page_.refuse("exact_comment_preexists", {{"comment", target_.text}, {"reconcile", baseline.state}});
    page_.type_comment();
    const Json point = page_.verified_submit_point();
    // Read again after the typing, because the login or the comments may have changed since
    // `open`. These newer ids become the baseline for recognising the new comment.
    const RenderedComments latest = page_.read_comments();
    if (!is_ok(latest.state) || latest.actor().id != receipt_.actor.id || latest.any_by_anyone())
      page_.refuse("actor_or_comment_state_changed_before_submit", {{"reconcile", latest.state}});
    return report(submit(point, latest.own_ids()), baseline);
  }

  SubmitOutcome submit(const Json& point, const std::vector<std::string>& earlier_ids) {
    const ActionParties parties{receipt_.actor.id, target_.id};
    // `submit_once` reserves only a `Prepared` receipt, so this has to come directly before it.
    store_.mark_prepared(receipt_.action_id, parties, PREPARATION_LIFE);
    return submit_once(store_, receipt_.action_id,
                       {.parties = parties,
                        .existing_ids = earlier_ids,
                        .click = [&] { page_.click(point); },
                        .observe = [&] { return await_new_comment(earlier_ids); }});
  }

  // Polls until an id appears that was not in `earlier_ids`. If the wait runs out, `seen` is false
  // and the receipt ends as `CommitUnknown`.
  SubmitEffect await_new_comment(const std::vector<std::string>& earlier_ids) {
    const auto id = poll_until(target_.wait, OBSERVE_POLL, [&] {
      // Stored in the member before the checks, so the report has the last reading even after a
      // timeout or a change of actor.
      observation_ = page_.read_comments();
      // Another account's comments would prove nothing about this submit. `submit_once` catches
      // the error and reports it as `reconcile_error`.
      if (observation_.actor().id != receipt_.actor.id) throw Error("signed-in actor changed after submit dispatch");
      return first_new_id(observation_.own_ids(), earlier_ids);
    });
    return {.seen = id.has_value(), .created_id = id};
  }

  Json report(const SubmitOutcome& outcome, const RenderedComments& baseline) const {
    Json answer = submit_report(outcome, receipt_.action_id, "trusted_pointer_and_keyboard");
    answer.update({{"baseline_exact_comment_count", unsigned_at(baseline.state, "count").value_or(0)},
                   {"reconcile", observation_.state}});
    return answer;
  }

  const CommentTarget& target_;
  CommentPage& page_;
  const ActionStore store_ = ActionStore::open_default();
  ActionReceipt receipt_;
  // This initial value is what the report shows when the page was not read after the click, for
  // example because the click failed.
  RenderedComments observation_{.state = {{"ok", false}, {"status", "not_observed"}, {"ids", Json::array()}}};
};

}  // namespace

ActionActor RenderedComments::actor() const {
  const Json& actor = member(state, "actor");
  return {text_at(actor, "id"), text_at(actor, "display_name")};
}

std::vector<std::string> RenderedComments::own_ids() const {
  return ids_of(state);
}

bool RenderedComments::any_by_anyone() const {
  // A reading without the count is taken as zero.
  return unsigned_at(state, "total_exact_count").value_or(0) > 0;
}

Json write_comment(const CommentTarget& target, CommentPage& page) {
  return CommentWrite(target, page).perform();
}

}  // namespace vemra

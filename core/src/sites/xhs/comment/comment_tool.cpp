// One comment has one receipt, found by account, note and text, so a repeated call never submits it again.
#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/xhs/comment/comment_page.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/tools/tools.h"
#include "util/error.h"

namespace vemra::xhs {
namespace {

constexpr std::chrono::seconds PREPARATION_LIFE = 300s;

class CommentAction {
 public:
  CommentAction(const PageSession& tab, const CommentRequest& request) : page_(tab, request), request_(request) {}

  Json perform() {
    const RenderedComments baseline = page_.open();
    open_receipt(baseline.actor());
    Json result = receipt_.status == SocialActionStatus::Draft ? post(baseline) : answer_again(baseline);
    result.update({{"note_id", request_.note_id}, {"url", request_.url}, {"comment", request_.text}});
    return result;
  }

 private:
  void open_receipt(const ActionActor& actor) {
    const ActionIntent intent{.platform = std::string(SITE_ID),
                              .action = SocialActionKind::Comment,
                              .target = {request_.note_id, xhs_url("/explore/" + request_.note_id)},
                              .actor = actor,
                              .preview = {.text = request_.text}};
    receipt_ =
        open_action(store_, fmt::format("xhs:comment:{}:{}:{}", actor.id, request_.note_id, request_.text), intent);
  }

  Json answer_again(const RenderedComments& comments) {
    if (is_unsettled(receipt_)) {
      if (const auto id = first_new_id(comments.own_ids(), *receipt_.precommit_target_ids)) {
        receipt_ = store_.reconcile_committed(receipt_.action_id, *id);
      }
    }
    Json answer = *recorded_answer(receipt_);
    answer["submit_click_count"] = 0;
    return answer;
  }

  Json post(const RenderedComments& baseline) {
    if (baseline.any_by_anyone()) {
      page_.refuse("exact_comment_preexists", {{"comment", request_.text}, {"reconcile", baseline.state}});
    }
    page_.type_comment();
    const Json point = page_.verified_submit_point();
    const RenderedComments latest = page_.read_comments();
    if (!is_ok(latest.state) || latest.actor().id != receipt_.actor.id || latest.any_by_anyone()) {
      page_.refuse("actor_or_comment_state_changed_before_submit", {{"reconcile", latest.state}});
    }
    return report(submit(point, latest.own_ids()), baseline);
  }

  SubmitOutcome submit(const Json& point, const std::vector<std::string>& earlier_ids) {
    const ActionParties parties{receipt_.actor.id, request_.note_id};
    store_.mark_prepared(receipt_.action_id, parties, PREPARATION_LIFE);
    return submit_once(store_, receipt_.action_id,
                       {.parties = parties,
                        .existing_ids = earlier_ids,
                        .click = [&] { page_.click(point); },
                        .observe = [&] { return await_new_comment(earlier_ids); }});
  }

  SubmitEffect await_new_comment(const std::vector<std::string>& earlier_ids) {
    const auto id = poll_until(request_.wait, 500ms, [&] {
      observation_ = page_.read_comments();
      if (observation_.actor().id != receipt_.actor.id) throw Error("signed-in actor changed after submit dispatch");
      return first_new_id(observation_.own_ids(), earlier_ids);
    });
    return {.seen = id.has_value(), .created_id = id};
  }

  Json report(const SubmitOutcome& outcome, const RenderedComments& baseline) const {
    return {{"ok", outcome.committed},
            {"status", outcome.status()},
            {"action_id", receipt_.action_id},
            {"interaction", "trusted_pointer_and_keyboard"},
            {"platform_api_called", false},
            {"submit_click_count", 1},
            {"dispatch_error", outcome.dispatch_error},
            {"reconcile_error", outcome.observation_error},
            {"receipt_error", outcome.receipt_error},
            {"receipt", outcome.receipt},
            {"baseline_exact_comment_count", unsigned_at(baseline.state, "count").value_or(0)},
            {"reconcile", observation_.state}};
  }

  const CommentPage page_;
  const CommentRequest& request_;
  const ActionStore store_ = ActionStore::open_default();
  ActionReceipt receipt_;
  RenderedComments observation_{.state = {{"ok", false}, {"status", "not_observed"}, {"ids", Json::array()}}};
};

}  // namespace

Json comment_tool(const XhsCall& call) {
  const CommentRequest request = parse_comment_request(call.input);
  return result_or_refusal([&] { return CommentAction(call.page, request).perform(); });
}

}  // namespace vemra::xhs

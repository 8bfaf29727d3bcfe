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
    return replay_from_receipt(store_, receipt_, comments.own_ids());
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
    Json answer = submit_report(outcome, receipt_.action_id, "trusted_pointer_and_keyboard");
    answer.update({{"baseline_exact_comment_count", unsigned_at(baseline.state, "count").value_or(0)},
                   {"reconcile", observation_.state}});
    return answer;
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

// One comment has one receipt, found by account, post and text, so a repeated call never submits it again.
#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/arguments.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/common/typed_text.h"
#include "sites/instagram/addresses.h"
#include "sites/instagram/tools/tools.h"
#include "util/error.h"

namespace vemra::instagram {
namespace {

constexpr size_t MAX_COMMENT_CHARS = 10000;
constexpr std::chrono::seconds PREPARATION_LIFE = 300s;
constexpr Duration BASELINE_PAUSE = 500ms;
constexpr Duration FOCUS_PAUSE = 150ms;
constexpr Duration DRAFT_WAIT = 5s;
constexpr Duration DRAFT_POLL = 150ms;
constexpr Duration OBSERVE_POLL = 500ms;

struct CommentRequest {
  std::string post;
  std::string text;
  double wait = 30;
  std::string url;
  std::string shortcode;
};

CommentRequest read_request(const Json& input) {
  CommentRequest request{.post = required_string(input, "post"),
                         .text = comment_text_argument(input, MAX_COMMENT_CHARS),
                         .wait = wait_seconds_of(input)};
  request.url = instagram_post_url(request.post);
  request.shortcode = instagram_post_shortcode(request.url).value_or("");
  if (request.shortcode.empty()) throw Error("canonical Instagram URL is missing a shortcode");
  return request;
}

// The comments on the post that have exactly the requested text.
struct Rendered {
  Json state;

  ActionActor actor() const {
    const Json& actor = member(state, "actor");
    return {text_at(actor, "id"), text_at(actor, "display_name")};
  }
  std::vector<std::string> own_ids() const { return value_string_array(state); }
  std::optional<uint64_t> total() const { return unsigned_at(state, "total_exact_count"); }
};

const std::string& shortcode_of(const Json& detail) {
  return detail.contains("shortcode") ? text_at(detail, "shortcode") : text_at(detail, "id");
}

class CommentAction {
 public:
  CommentAction(const PageSession& page, const CommentRequest& request) : page_(page), request_(request) {}

  Json perform() {
    const std::string kind = open_post();
    const Rendered baseline = stable_baseline();
    open_receipt(baseline.actor(), kind);
    Json result = receipt_.status == SocialActionStatus::Draft ? post(baseline) : answer_again(baseline);
    result.update({{"shortcode", request_.shortcode}, {"url", request_.url}, {"comment", request_.text}});
    return result;
  }

 private:
  std::string open_post() const {
    navigate_https(page_, request_.url);
    const Json detail = wait_for_browser_tool(page_, {SITE_ID, "postDetail"}, from_seconds(request_.wait));
    const Json state = run("pageState");
    const Json opened = {{"post", request_.post}, {"url", request_.url}, {"detail", detail}, {"page_state", state}};
    if (const auto gate = gate_reason(state)) refuse_write(*gate, opened);
    if (!is_ok(state) || !is_true_at(state, "authenticated")) refuse_write("login_required", opened);
    if (!is_ok(detail) || shortcode_of(detail) != request_.shortcode) {
      Json details = opened;
      details["expected_shortcode"] = request_.shortcode;
      const std::string reason =
          is_ok(detail) ? "wrong_post" : string_at(detail, "status").value_or("post_unavailable");
      refuse_write(reason, details);
    }
    const Json& kind = member(detail, "kind");
    if (kind != "post" && kind != "reel") throw Error("Instagram post detail is missing its route kind");
    return kind;
  }

  Rendered stable_baseline() const {
    const Rendered first = read_comments();
    if (!is_ok(first.state)) {
      refuse(string_at(first.state, "status").value_or("comment_preflight_failed"), {{"reconcile", first.state}});
    }
    sleep_for(BASELINE_PAUSE);
    const Rendered second = read_comments();
    if (!is_ok(second.state) || second.own_ids() != first.own_ids() || second.total() != first.total())
      refuse("comments_not_stably_hydrated", {{"before", first.state}, {"after", second.state}});
    const ActionActor actor = second.actor();
    if (actor.id.empty() || actor.display_name.empty()) refuse("current_user_unknown", {{"reconcile", second.state}});
    return second;
  }

  void open_receipt(const ActionActor& actor, std::string_view kind) {
    const ActionIntent intent{
        .platform = std::string(SITE_ID),
        .action = SocialActionKind::Comment,
        .target = {request_.shortcode,
                   instagram_url(fmt::format("/{}/{}/", kind == "reel" ? "reel" : "p", request_.shortcode))},
        .actor = actor,
        .preview = {.text = request_.text}};
    receipt_ = open_action(
        store_, fmt::format("instagram:comment:{}:{}:{}", actor.id, request_.shortcode, request_.text), intent);
  }

  Json answer_again(const Rendered& baseline) { return replay_from_receipt(store_, receipt_, baseline.own_ids()); }

  Json post(const Rendered& baseline) {
    if (baseline.total().value_or(0) > 0)
      refuse("exact_comment_preexists", {{"comment", request_.text}, {"reconcile", baseline.state}});
    focus_empty_editor();
    type_comment();
    const Json point = verified_submit_point();
    const Rendered latest = read_comments();
    if (!is_ok(latest.state) || latest.actor().id != receipt_.actor.id || latest.total().value_or(0) > 0)
      refuse("actor_or_comment_state_changed_before_submit", {{"reconcile", latest.state}});
    return report(submit(point, latest.own_ids()), baseline);
  }

  void focus_empty_editor() const {
    const Json editor = ask("commentEditorTarget");
    const auto point = verified_write_target(editor, "shortcode", request_.shortcode);
    if (!point) refuse(string_at(editor, "status").value_or("comment_editor_unavailable"), {{"editor", editor}});
    click(*point);
    sleep_for(FOCUS_PAUSE);
    const Json draft = ask("commentDraftState");
    if (!is_ok(draft) || !is_true_at(draft, "focused") || !text_at(draft, "value").empty())
      refuse("comment_editor_not_empty_or_focused", {{"draft", draft}});
  }

  void type_comment() const {
    page_.type_chars(request_.text);
    Json draft;
    const bool typed = poll_until(DRAFT_WAIT, DRAFT_POLL, [&] {
      draft = ask("commentDraftState");
      return string_at(draft, "value") == request_.text;
    });
    if (!typed) refuse("comment_draft_mismatch", {{"draft", draft}});
  }

  Json verified_submit_point() const {
    const Json state = run("pageState");
    if (!is_ok(state) || !is_true_at(state, "authenticated"))
      refuse(gate_reason(state).value_or("page_gate_before_submit"), {{"page_state", state}});
    const Json detail = run("postDetail");
    const Json draft = ask("commentDraftState");
    const Json submit = ask("commentSubmitTarget");
    const auto point = verified_write_target(submit, "shortcode", request_.shortcode);
    if (!point) refuse(string_at(submit, "status").value_or("comment_submit_unavailable"), {{"submit", submit}});
    if (!is_ok(detail) || shortcode_of(detail) != request_.shortcode || string_at(draft, "value") != request_.text)
      refuse("volatile_state_changed_before_submit", {{"page_state", state}, {"detail", detail}, {"draft", draft}});
    return *point;
  }

  SubmitOutcome submit(const Json& point, const std::vector<std::string>& earlier_ids) {
    const ActionParties parties{receipt_.actor.id, request_.shortcode};
    store_.mark_prepared(receipt_.action_id, parties, PREPARATION_LIFE);
    return submit_once(store_, receipt_.action_id,
                       {.parties = parties,
                        .existing_ids = earlier_ids,
                        .click = [&] { click(point); },
                        .observe = [&] { return await_new_comment(earlier_ids); }});
  }

  SubmitEffect await_new_comment(const std::vector<std::string>& earlier_ids) {
    const auto id = poll_until(from_seconds(request_.wait), OBSERVE_POLL, [&] {
      observation_ = read_comments();
      if (observation_.actor().id != receipt_.actor.id) throw Error("signed-in actor changed after submit dispatch");
      return first_new_id(observation_.own_ids(), earlier_ids);
    });
    return {.seen = id.has_value(), .created_id = id};
  }

  Json report(const SubmitOutcome& outcome, const Rendered& baseline) const {
    Json answer = submit_report(outcome, receipt_.action_id, "trusted_pointer_and_keyboard");
    answer.update({{"baseline_exact_comment_count", unsigned_at(baseline.state, "count").value_or(0)},
                   {"reconcile", observation_.state}});
    return answer;
  }

  Rendered read_comments() const {
    return {run("renderedCommentState", {{"shortcode", request_.shortcode}, {"text", request_.text}})};
  }
  Json ask(std::string_view callable) const { return run(callable, {{"shortcode", request_.shortcode}}); }
  Json run(std::string_view callable, const Json& arguments = nullptr) const {
    return run_site_browser_tool(page_, {SITE_ID, callable, arguments});
  }
  void click(const Json& point) const { page_.click(point.at("x"), point.at("y")); }

  [[noreturn]] void refuse(std::string_view reason, Json details) const {
    details.update({{"shortcode", request_.shortcode}, {"url", request_.url}});
    refuse_write(reason, std::move(details));
  }

  const PageSession& page_;
  const CommentRequest& request_;
  const ActionStore store_ = ActionStore::open_default();
  ActionReceipt receipt_;
  Rendered observation_{.state = {{"ok", false}, {"status", "not_observed"}, {"ids", Json::array()}}};
};

}  // namespace

Json comment_tool(const InstagramCall& call) {
  const CommentRequest request = read_request(call.input);
  return result_or_refusal([&] { return CommentAction(*call.page, request).perform(); });
}

}  // namespace vemra::instagram

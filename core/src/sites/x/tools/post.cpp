// A post from the home timeline's inline composer. One post has one receipt, found by account and text, so a repeated
// call never submits it again.
#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/common/typed_text.h"
#include "sites/x/addresses.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/tools/tools.h"
#include "sites/x/writes/draft.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::x {
namespace {

constexpr size_t MAX_CHARS = 10'000;
constexpr Duration TARGET_WAIT = 8s;
constexpr Duration AFTER_COMPOSER_CLICK = 150ms;
constexpr Duration READ_BACK_INTERVAL = 500ms;
constexpr std::chrono::seconds PREPARATION_LIFE = 300s;

Json run(const PageSession& page, std::string_view callable, Json arguments = nullptr) {
  return run_x(page, callable, std::move(arguments));
}

// Whether it clicked: a page without the link offers nothing to click.
bool click_home_link(const PageSession& page) {
  const auto point = point_of(run(page, "homeLinkTarget"));
  if (point) SitePage(SITE_ID, page).click(*point);
  return point.has_value();
}

// Best effort, after a failed draft: the home composer has no close control, so the draft stays for the user to see.
void close_post_composer(const PageSession& page) {
  try {
    if (const auto point = point_of(run(page, "postCloseTarget"))) SitePage(SITE_ID, page).click(*point);
  } catch (const std::exception&) {
    // The failure that led here is what the caller reports.
  }
}

// The tab on the home timeline with its composer showing, as far as it gets there.
Json reveal_home_composer(const PageSession& page) {
  const auto [on_x, on_home] = on_x_home(url_if_readable(page));
  if (!on_x) {
    navigate_https(page, x_url("/home"));
  } else if (!on_home) {
    click_home_link(page);
  }
  const Json composer = run(page, "postComposerTarget");
  if (is_true_at(composer, "ok")) return composer;
  const std::string status = text_at(composer, "status");
  if (status == "not_home" || status == "post_editor_obscured") click_home_link(page);
  return wait_for_browser_tool(page, {SITE_ID, "postComposerTarget", nullptr}, TARGET_WAIT);
}

class PostAction {
 public:
  PostAction(const PageSession& page, std::string text, double wait_seconds)
      : page_(page), text_(std::move(text)), wait_(seconds(wait_seconds)) {}

  Json perform() {
    const Json composer = reveal_home_composer(page_);
    const Json page_state = run(page_, "pageState");
    auto gate = gate_reason(page_state);
    if (!gate) gate = gate_reason(composer);
    if (gate) refuse(*gate, "composer", composer);
    if (!is_true_at(composer, "ok")) refuse(status_or(composer, "post_editor_unavailable"), "composer", composer);
    actor_ = text_at(composer, "actor");
    if (actor_.empty()) refuse("current_user_unknown", "composer", composer);

    // The composer shows before the timeline's posts: until they are drawn, an empty read says nothing.
    wait_for_browser_tool(page_, {SITE_ID, "feedState", nullptr}, TARGET_WAIT);
    const Json baseline = rendered();
    if (text_at(baseline, "status") == "graduated_access") refuse("graduated_access", "reconcile", baseline);
    const std::vector<std::string> baseline_ids = ids_of(baseline);
    receipt_ = open_action(store_, fmt::format("x:post:{}:{}", actor_, text_),
                           {.platform = std::string(SITE_ID),
                            .action = SocialActionKind::Publish,
                            .target = {actor_, home_url_},
                            .actor = {actor_, "@" + actor_},
                            .preview = {.text = text_}});
    if (receipt_.status != SocialActionStatus::Draft) return answer_again(baseline_ids);
    if (!baseline_ids.empty()) return already_present(baseline, baseline_ids.front());
    return post(composer, baseline_ids);
  }

 private:
  Json rendered() const { return run(page_, "renderedPostState", {{"text", text_}}); }

  [[noreturn]] void refuse(std::string_view reason, std::string_view step, const Json& result) const {
    refuse_write(reason, {{"url", home_url_}, {std::string(step), result}});
  }

  Json already_present(const Json& read, std::optional<std::string> post_id) const {
    Json answer = {{"ok", true},    {"status", "already_present"}, {"url", home_url_},
                   {"text", text_}, {"submit_click_count", 0},     {"reconcile", read}};
    if (post_id) answer["post_id"] = *post_id;
    return answer;
  }

  // A submit reserved before: it is never made again, and the timeline may show by now that it landed.
  Json answer_again(const std::vector<std::string>& baseline_ids) {
    const bool was_unsettled = is_unsettled(receipt_);
    Json answer = replay_from_receipt(store_, receipt_, baseline_ids);
    answer.update({{"url", home_url_}, {"text", text_}});
    if (was_unsettled && !is_unsettled(receipt_)) answer["post_id"] = *receipt_.reconciled_target_id;
    return answer;
  }

  Json post(const Json& composer, const std::vector<std::string>& baseline_ids) {
    const auto editor = point_of(composer);
    if (!editor) refuse(status_or(composer, "post_editor_unavailable"), "composer", composer);
    SitePage(SITE_ID, page_).click(*editor);
    sleep_for(AFTER_COMPOSER_CLICK);
    if (!prepare_draft()) type_draft();

    const Json submit = wait_for_browser_tool(page_, {SITE_ID, "postSubmitTarget", nullptr}, TARGET_WAIT);
    const auto point = point_of(submit);
    if (!point) refuse_and_close(status_or(submit, "post_submit_unavailable"), "submit", submit);
    const Json latest = rendered();
    if (text_at(latest, "actor") != actor_) refuse_and_close("actor_changed_before_submit", "reconcile", latest);
    const std::vector<std::string> earlier_ids = ids_of(latest);
    if (first_new_id(earlier_ids, baseline_ids)) {
      close_post_composer(page_);
      return already_present(latest, std::nullopt);
    }
    return report(submit_post(*point, earlier_ids));
  }

  [[noreturn]] void refuse_and_close(std::string_view reason, std::string_view step, const Json& result) const {
    close_post_composer(page_);
    refuse(reason, step, result);
  }

  // Whether the editor holds the text already, as an earlier call may have left it; else it is empty and focused.
  bool prepare_draft() const {
    const Json draft = run(page_, "postDraftState");
    const std::string value = draft_text(draft);
    const bool ready = is_true_at(draft, "ok") && is_true_at(draft, "focused");
    // Someone else's draft is left exactly as it is.
    if (!value.empty() && value != text_) refuse("post_editor_not_empty_or_focused", "draft", draft);
    if (!ready) refuse_and_close("post_editor_not_empty_or_focused", "draft", draft);
    return value == text_;
  }

  void type_draft() const {
    const TypedDraft typed = x::type_draft(page_, text_, [&] { return run(page_, "postDraftState"); });
    if (!typed.matches) refuse_and_close("post_draft_mismatch", "draft", typed.draft);
  }

  SubmitOutcome submit_post(const Json& point, const std::vector<std::string>& earlier_ids) {
    const ActionParties parties{actor_, actor_};
    store_.mark_prepared(receipt_.action_id, parties, PREPARATION_LIFE);
    return submit_once(store_, receipt_.action_id,
                       {.parties = parties,
                        .existing_ids = earlier_ids,
                        .click = [&] { SitePage(SITE_ID, page_).click(point); },
                        .observe = [&] { return await_new_post(earlier_ids); }});
  }

  // Reads the timeline until a post of the text by the account shows that was not there before the submit.
  SubmitEffect await_new_post(const std::vector<std::string>& earlier_ids) {
    poll_until(wait_, READ_BACK_INTERVAL, [&] {
      last_state_ = rendered();
      if (text_at(last_state_, "status") == "graduated_access") return true;
      if (text_at(last_state_, "actor") != actor_) throw Error("signed-in actor changed after submit dispatch");
      created_ = first_new_id(ids_of(last_state_), earlier_ids);
      return created_.has_value();
    });
    return {.seen = created_.has_value(), .created_id = created_};
  }

  Json report(const SubmitOutcome& outcome) const {
    Json answer = submit_report(outcome, receipt_.action_id, "trusted_pointer_and_keyboard");
    answer.update(
        {{"url", home_url_}, {"text", text_}, {"post_id", created_.value_or("")}, {"reconcile", last_state_}});
    return answer;
  }

  const PageSession& page_;
  const std::string text_;
  const Duration wait_;
  const std::string home_url_ = x_url("/home");
  const ActionStore store_ = ActionStore::open_default();
  std::string actor_;
  ActionReceipt receipt_;
  std::optional<std::string> created_;
  // Until the first read after the submit.
  Json last_state_ = {{"ok", false}, {"status", "not_observed"}, {"ids", Json::array()}};
};

}  // namespace

Json post_tool(const SharedPage& shared, const Json& input, const ToolContext&) {
  std::string text = typed_text_argument(input, "post text", MAX_CHARS);
  const double wait = wait_seconds_of(input);
  return result_or_refusal([&] { return PostAction(*shared, std::move(text), wait).perform(); });
}

}  // namespace vemra::x

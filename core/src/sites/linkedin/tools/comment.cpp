// One comment has one receipt, found by member, post and text, so a repeated call never submits it again. Everything
// that the page can tell is checked before anything is typed, and again right before the one submit.
#include "async/sleep.h"
#include "sites/common/actions/comment_write.h"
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
// Time for the page to move focus after the click, since focus_empty_editor reads the focus only
// once and refuses if it is not there yet.
constexpr Duration FOCUS_SETTLE = 150ms;
constexpr Duration DRAFT_WAIT = 5s;
constexpr Duration DRAFT_POLL = 150ms;
constexpr Duration COMMENTS_POLL = 250ms;

// Filled in full before the page is touched. `url` is derived from `post` and `post_id` from
// `url`, so the id always belongs to the address that is opened.
struct CommentRequest {
  std::string post;
  std::string text;
  Duration wait;
  std::string url;
  std::string post_id;
};

// Runs before any navigation, so bad input leaves the tab where it was. An address with the marker
// of activity 7100 gives the post_id "7100", which every later step compares as text.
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

// An activity's page steps of one comment.
class ActivityCommentPage final : public CommentPage {
 public:
  ActivityCommentPage(const PageSession& page, const CommentRequest& request) : page_(page), request_(request) {}

  // The comments arrive after the post, and one with the same text must not be missed for being drawn late.
  RenderedComments open() override {
    open_post();
    RenderedComments preflight;
    // The result of the poll is not needed, because the last state tells the three endings apart:
    // failed, drawn, or still undrawn when the wait ran out. A failed read ends the wait at once
    // instead of using up the time.
    poll_until(request_.wait, COMMENTS_POLL, [&] {
      preflight = read_comments();
      return !is_ok(preflight.state) || is_true_at(preflight.state, "comments_drawn");
    });
    if (!is_ok(preflight.state)) {
      refuse(non_blank_at(preflight.state, "status").value_or("comment_preflight_failed"),
             {{"reconcile", preflight.state}});
    }
    // Reached with a readable page whose comments never finished drawing. Going on would mean
    // judging from an incomplete list whether the comment is already there.
    if (!is_true_at(preflight.state, "comments_drawn"))
      refuse("comments_not_stably_hydrated", {{"reconcile", preflight.state}});
    return preflight;
  }

  // Built from the id alone, so two input addresses that carry the same id give the same address
  // here.
  std::string post_address() const override { return linkedin_activity_url(request_.post_id); }

  // Typing counts as done only once the page itself reports the text back, since the editor can
  // lag behind the keys.
  void type_comment() const override {
    focus_empty_editor();
    page_.type_chars(request_.text);
    Json draft;
    const bool typed = poll_until(DRAFT_WAIT, DRAFT_POLL, [&] {
      draft = script("commentDraftState", post_arguments());
      // The match is exact: a value with one extra line break keeps the poll going until
      // DRAFT_WAIT ends, and the comment is then refused rather than submitted altered.
      return string_at(draft, "value") == request_.text;
    });
    if (!typed) refuse("comment_draft_mismatch", {{"draft", draft}});
  }

  // Reads the page afresh and hands back the point to click, without clicking. The member check
  // comes first, so a session lost while typing is named as such and not as a changed draft.
  Json verified_submit_point() const override {
    const Json page_state = script("pageState");
    if (!shows_member(page_state)) {
      refuse(gate_reason(page_state).value_or("page_gate_before_submit"), {{"page_state", page_state}});
    }
    const Json detail = script("postDetail");
    const Json draft = script("commentDraftState", post_arguments());
    const Json submit = script("commentSubmitTarget", post_arguments());
    // Stands before the combined check, so a submit control that is absent or belongs to another
    // post gets its own reason.
    const auto point = require_target(submit, "submit");
    if (!is_ok(detail) || string_at(detail, "post_id") != request_.post_id ||
        string_at(draft, "value") != request_.text) {
      refuse("volatile_state_changed_before_submit",
             {{"page_state", page_state}, {"detail", detail}, {"draft", draft}});
    }
    return point;
  }

  void click(const Json& point) const override {
    page_.click(number_at(point, "x").value_or(0), number_at(point, "y").value_or(0));
  }

  RenderedComments read_comments() const override {
    return {script("renderedCommentState", {{"post_id", request_.post_id}, {"text", request_.text}})};
  }

  // Adds the post's id and address to the details, replacing keys of the same name. It must never
  // return: require_target has no return statement after calling it.
  [[noreturn]] void refuse(std::string_view reason, Json details) const override {
    details.update({{"post_id", request_.post_id}, {"url", request_.url}});
    refuse_write(reason, std::move(details));
  }

 private:
  // The post is waited for first, and only then is the page state read, so the gate is judged on a
  // page that had time to load. Gate and sign-in are checked before the post's own result, because
  // either can be the cause of a post that could not be read.
  void open_post() const {
    navigate_https(page_, request_.url);
    const Json detail = wait_for_browser_tool(page_, {SITE_ID, "postDetail", nullptr}, request_.wait);
    const Json page_state = script("pageState");
    const Json details = {
        {"post", request_.post}, {"url", request_.url}, {"detail", detail}, {"page_state", page_state}};
    if (const auto gate = gate_reason(page_state)) refuse_write(*gate, details);
    if (!shows_member(page_state)) refuse_write("login_required", details);
    // A readable page is not enough, as the site may show another post. If 7100 was asked for and
    // 7200 is shown, the refusal is "wrong_post" with expected_post_id "7100".
    if (is_ok(detail) && text_at(detail, "post_id") == request_.post_id) return;

    std::string reason = "wrong_post";
    if (!is_ok(detail)) {
      // A status that is present wins over an error even if it is not text: with a status of 5 and
      // the error "gone" the reason becomes "post_unavailable".
      const Json& named = detail.contains("status") ? detail["status"] : member(detail, "error");
      reason = named.is_string() ? named.get<std::string>() : "post_unavailable";
    }
    Json refused = details;
    refused["expected_post_id"] = request_.post_id;
    refuse_write(reason, std::move(refused));
  }

  // Typing goes wherever the focus is, so the editor must hold it, and must hold no earlier draft
  // that the new text would be joined to.
  void focus_empty_editor() const {
    const Json editor = script("commentEditorTarget", post_arguments());
    click(require_target(editor, "editor"));
    sleep_for(FOCUS_SETTLE);
    const Json draft = script("commentDraftState", post_arguments());
    const Json& value = member(draft, "value");
    // A value that is absent or not text counts as an empty editor; only a non-empty string is
    // taken for a draft.
    if (!is_ok(draft) || !is_true_at(draft, "focused") || (value.is_string() && !value.get<std::string>().empty())) {
      refuse("comment_editor_not_empty_or_focused", {{"draft", draft}});
    }
  }

  // Only a point that the page's hit test showed to land on this post's own control.
  Json require_target(const Json& target, std::string_view name) const {
    if (auto point = verified_write_target(target, "post_id", request_.post_id)) return std::move(*point);
    // Without a status from the page the reason is made from the name, so "submit" gives
    // "comment_submit_unavailable".
    refuse(non_blank_at(target, "status").value_or(fmt::format("comment_{}_unavailable", name)), {{name, target}});
  }

  Json post_arguments() const { return {{"post_id", request_.post_id}}; }

  // Every call asks the page anew and nothing is kept between calls, which is what makes the
  // checks before the submit worth repeating.
  Json script(std::string_view callable, const Json& arguments = nullptr) const {
    return run_site_browser_tool(page_, {SITE_ID, callable, arguments});
  }

  // Both are references, so the session and the request must outlive this object; comment_tool
  // keeps the request in a local declared before it.
  const PageSession& page_;
  const CommentRequest& request_;
};

}  // namespace

// The request is parsed outside result_or_refusal, so faulty arguments surface as a thrown Error
// and not as a refused write. write_comment decides the order of the steps, and the page object
// only carries them out.
Json comment_tool(const LinkedInCall& call) {
  const CommentRequest request = parse_comment_request(call.input);
  return result_or_refusal([&] {
    ActivityCommentPage page(*call.page, request);
    return write_comment({.site = SITE_ID,
                          .id_name = "post_id",
                          .id = request.post_id,
                          .url = request.url,
                          .text = request.text,
                          .wait = request.wait},
                         page);
  });
}

}  // namespace vemra::linkedin

// One comment has one receipt, found by account, post and text, so a repeated call never submits it again.
#include "async/sleep.h"
#include "sites/common/actions/comment_write.h"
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
// The gap between the two baseline readings, in which late comments can show up.
constexpr Duration BASELINE_PAUSE = 500ms;
constexpr Duration FOCUS_PAUSE = 150ms;
constexpr Duration DRAFT_WAIT = 5s;
constexpr Duration DRAFT_POLL = 150ms;

struct CommentRequest {
  std::string post;
  std::string text;
  double wait = 30;
  std::string url;
  std::string shortcode;
};

// Throws on bad input before any page is touched. The shortcode is taken from the canonical
// address, not from the raw argument, so both name the same post.
CommentRequest read_request(const Json& input) {
  CommentRequest request{.post = required_string(input, "post"),
                         .text = comment_text_argument(input, MAX_COMMENT_CHARS),
                         .wait = wait_seconds_of(input)};
  request.url = instagram_post_url(request.post);
  request.shortcode = instagram_post_shortcode(request.url).value_or("");
  if (request.shortcode.empty()) throw Error("canonical Instagram URL is missing a shortcode");
  return request;
}

// Empty when the page gives no exact total; two readings without one therefore count as equal.
std::optional<uint64_t> total_of(const RenderedComments& comments) {
  return unsigned_at(comments.state, "total_exact_count");
}

// The id stands in only if the `shortcode` key is absent, not if it is there but empty.
const std::string& shortcode_of(const Json& detail) {
  return detail.contains("shortcode") ? text_at(detail, "shortcode") : text_at(detail, "id");
}

// A post's or a Reel's page steps of one comment.
class PostCommentPage final : public CommentPage {
 public:
  // Page and request are held by reference and must outlive this object.
  PostCommentPage(const PageSession& page, const CommentRequest& request) : page_(page), request_(request) {}

  // The kind has to be known first, because the post's address is built from it.
  RenderedComments open() override {
    kind_ = open_post();
    return stable_baseline();
  }

  // A Reel with the shortcode "abc" gives "/reel/abc/"; any other kind, or one not yet read, gives
  // "/p/abc/".
  std::string post_address() const override {
    return instagram_url(fmt::format("/{}/{}/", kind_ == "reel" ? "reel" : "p", request_.shortcode));
  }

  void type_comment() const override {
    focus_empty_editor();
    page_.type_chars(request_.text);
    Json draft;
    // The editor may lag behind the keys, so its value is polled until it equals the whole text. A
    // draft that still differs after five seconds is refused.
    const bool typed = poll_until(DRAFT_WAIT, DRAFT_POLL, [&] {
      draft = ask("commentDraftState");
      return string_at(draft, "value") == request_.text;
    });
    if (!typed) refuse("comment_draft_mismatch", {{"draft", draft}});
  }

  // Reads everything again just before the submit, because the page may have changed while the
  // text was typed. The result is the point to click, given only if account, post, draft and
  // submit control all still fit.
  Json verified_submit_point() const override {
    const Json state = run("pageState");
    if (!is_ok(state) || !is_true_at(state, "authenticated"))
      refuse(gate_reason(state).value_or("page_gate_before_submit"), {{"page_state", state}});
    const Json detail = run("postDetail");
    const Json draft = ask("commentDraftState");
    // Read last of the four, so that the coordinates are as fresh as possible when the click
    // follows.
    const Json submit = ask("commentSubmitTarget");
    const auto point = verified_write_target(submit, "shortcode", request_.shortcode);
    if (!point) refuse(string_at(submit, "status").value_or("comment_submit_unavailable"), {{"submit", submit}});
    // A valid submit control is not enough: the open post must still be the requested one, and the
    // draft must equal the text exactly.
    if (!is_ok(detail) || shortcode_of(detail) != request_.shortcode || string_at(draft, "value") != request_.text)
      refuse("volatile_state_changed_before_submit", {{"page_state", state}, {"detail", detail}, {"draft", draft}});
    return *point;
  }

  void click(const Json& point) const override { page_.click(point.at("x"), point.at("y")); }

  RenderedComments read_comments() const override {
    return {run("renderedCommentState", {{"shortcode", request_.shortcode}, {"text", request_.text}})};
  }

  // It never returns, so code after a refused check may rely on the value checked, as when a point
  // is dereferenced. The post's shortcode and address are added to the details of each refusal.
  [[noreturn]] void refuse(std::string_view reason, Json details) const override {
    details.update({{"shortcode", request_.shortcode}, {"url", request_.url}});
    refuse_write(reason, std::move(details));
  }

 private:
  std::string open_post() const {
    navigate_https(page_, request_.url);
    const Json detail = wait_for_browser_tool(page_, {SITE_ID, "postDetail"}, from_seconds(request_.wait));
    const Json state = run("pageState");
    const Json opened = {{"post", request_.post}, {"url", request_.url}, {"detail", detail}, {"page_state", state}};
    // Comes before the sign-in check, which would otherwise hide the gate's own reason behind
    // "login_required".
    if (const auto gate = gate_reason(state)) refuse_write(*gate, opened);
    if (!is_ok(state) || !is_true_at(state, "authenticated")) refuse_write("login_required", opened);
    if (!is_ok(detail) || shortcode_of(detail) != request_.shortcode) {
      Json details = opened;
      details["expected_shortcode"] = request_.shortcode;
      // A readable post with another shortcode is "wrong_post"; an unreadable one reports its own
      // status.
      const std::string reason =
          is_ok(detail) ? "wrong_post" : string_at(detail, "status").value_or("post_unavailable");
      refuse_write(reason, details);
    }
    const Json& kind = member(detail, "kind");
    // Other kinds stop here, since the post's address is known for these two only.
    if (kind != "post" && kind != "reel") throw Error("Instagram post detail is missing its route kind");
    return kind;
  }

  // The comments drawn as the post opens may still be joined by others: two readings must agree.
  RenderedComments stable_baseline() const {
    const RenderedComments first = read_comments();
    if (!is_ok(first.state)) {
      refuse(string_at(first.state, "status").value_or("comment_preflight_failed"), {{"reconcile", first.state}});
    }
    sleep_for(BASELINE_PAUSE);
    const RenderedComments second = read_comments();
    // Both the account's own comment ids and the total must hold still. A total that goes from 41
    // to 42 between the readings is refused even if the own ids are the same.
    if (!is_ok(second.state) || second.own_ids() != first.own_ids() || total_of(second) != total_of(first))
      refuse("comments_not_stably_hydrated", {{"before", first.state}, {"after", second.state}});
    return second;
  }

  // Clicks the editor, then makes sure that it has the focus and holds no text. Keys typed without
  // focus would go elsewhere, and text left in the editor would mix with the new comment, so it is
  // refused and not cleared.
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

  // Names the post in each question, so that the answer concerns this post's controls.
  Json ask(std::string_view callable) const { return run(callable, {{"shortcode", request_.shortcode}}); }
  Json run(std::string_view callable, const Json& arguments = nullptr) const {
    return run_site_browser_tool(page_, {SITE_ID, callable, arguments});
  }

  const PageSession& page_;
  const CommentRequest& request_;
  std::string kind_;
};

}  // namespace

// The request is read outside the refusal handler, so bad arguments surface as errors and not as
// refusals. It also lives longer than the page object that refers to it.
Json comment_tool(const InstagramCall& call) {
  const CommentRequest request = read_request(call.input);
  return result_or_refusal([&] {
    PostCommentPage page(*call.page, request);
    return write_comment({.site = SITE_ID,
                          .id_name = "shortcode",
                          .id = request.shortcode,
                          .url = request.url,
                          .text = request.text,
                          .wait = from_seconds(request.wait)},
                         page);
  });
}

}  // namespace vemra::instagram

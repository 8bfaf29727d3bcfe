/*
 * Takes one comment through a note's page: it loads the page, proves that it is the requested
 * note, fills the editor, and checks everything again before submitting. Each step reads the page
 * through scripts run by `runtime_` and ends in a refusal when a reading does not fit the request.
 * `open` has to come first, because the later steps work on the page it loaded, and
 * `verified_submit_point` expects the draft that `type_comment` left in the editor.
 */
#include "sites/xhs/comment/comment_page.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/xhs/entities/addresses.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr Duration LOAD_TIMEOUT = 60s;
constexpr Duration LONGEST_COMMENTS_WAIT = 30s;

// The general gate wins over the two search flags, and a page with both flags set gives
// "challenge_required".
std::optional<std::string_view> xhs_write_gate_reason(const Json& page_state) {
  if (const auto gate = gate_reason(page_state)) return gate;
  const Json& search = member(page_state, "search");
  if (is_true_at(search, "security_verification")) return "challenge_required";
  if (is_true_at(search, "rate_limited")) return "rate_limited";
  return std::nullopt;
}

}  // namespace

RenderedComments NoteCommentPage::open() {
  runtime_.page().navigate(request_.url, LOAD_TIMEOUT);
  // Access is settled before the note is awaited, so a login wall or a challenge is reported as
  // such and not as a note that failed to load.
  require_access();
  await_note();
  await_comments();

  // Nothing has been typed yet, so this reading shows the comments as they stood before the write.
  const RenderedComments comments = read_comments();
  if (!is_ok(comments.state))
    refuse(string_at(comments.state, "status").value_or("comment_preflight_failed"), {{"reconcile", comments.state}});
  return comments;
}

std::string NoteCommentPage::post_address() const {
  // Built from the id alone, so unlike `request_.url` it carries no query and no access token.
  return xhs_url("/explore/" + request_.note_id);
}

void NoteCommentPage::type_comment() const {
  focus_empty_editor();
  runtime_.page().type_chars(request_.text);
  Json draft;
  // The editor may show the typed text late, so the draft is read again until it equals the
  // request's text. A partial or altered draft ends in a refusal that holds the last reading.
  const bool typed = poll_until(5s, 150ms, [&] {
    draft = ask_about_note("commentDraftState");
    return text_at(draft, "value") == request_.text;
  });
  if (!typed) refuse("comment_draft_mismatch", {{"draft", draft}});
}

Json NoteCommentPage::verified_submit_point() const {
  // All the readings are taken before the first is judged, so that they describe nearly the same
  // moment and the submit point is still fresh when it is returned.
  const Json page_state = runtime_.run_script("pageState");
  const Json login = runtime_.run_script("loginState");
  const Json note = runtime_.run_script("note");
  const Json draft = ask_about_note("commentDraftState");
  const Json submit = ask_about_note("commentSubmitTarget");

  require_hit(submit, "submit");
  if (const auto gate = xhs_write_gate_reason(page_state)) refuse(*gate, {{"page_state", page_state}});
  if (text_at(login, "login") != "in") refuse("login_required_before_submit", {{"login_state", login}});
  // The page can change between typing and submitting, so the kind of page, the note and the whole
  // draft are compared once more.
  if (text_at(page_state, "state") != "note_detail" || text_at(note, "note_id") != request_.note_id ||
      text_at(draft, "value") != request_.text) {
    refuse("volatile_state_changed_before_submit", {{"page_state", page_state}, {"detail", note}, {"draft", draft}});
  }
  return submit;
}

RenderedComments NoteCommentPage::read_comments() const {
  return {runtime_.run_script("renderedCommentState", {{"note_id", request_.note_id}, {"text", request_.text}})};
}

void NoteCommentPage::refuse(std::string_view reason, Json details) const {
  // `update` overwrites, so these two values replace any that the caller gave under the same keys.
  details.update({{"note_id", request_.note_id}, {"url", request_.url}});
  refuse_write(reason, std::move(details));
}

void NoteCommentPage::require_access() const {
  const Json page_state = runtime_.run_script("pageState");
  if (const auto gate = xhs_write_gate_reason(page_state)) refuse_unopened(*gate, {{"page_state", page_state}});

  // The login state can be undecided while the page loads, so only "in" or "out" ends the wait
  // early. Anything else after it counts as unknown, which also refuses.
  const Json state = runtime_.read_until("loginState", 6s, 250ms, [](const Json& reading) {
    return is_one_of(text_at(reading, "login"), {"in", "out"});
  });
  const std::string& login = text_at(state, "login");
  if (login == "in") return;
  refuse_unopened(login == "out" ? "login_required" : "login_state_unknown", {{"login_state", state}});
}

void NoteCommentPage::await_note() const {
  const Json hydration =
      runtime_.run_script("noteWithWait", {{"timeout_ms", to_millis(request_.wait)}, {"settle_ms", 500}});
  // The note may lie under "note" or be the result itself.
  const Json& note = hydration.contains("note") ? hydration["note"] : hydration;
  const bool ready = is_true_at(hydration, "ready");
  if (ready && text_at(note, "note_id") == request_.note_id) return;
  // A note that is ready but has another id is "wrong_note"; otherwise the script's own reason is
  // used if it gave one.
  refuse_unopened(ready ? "wrong_note" : string_at(hydration, "reason").value_or("note_unavailable"),
                  {{"expected_note_id", request_.note_id}, {"detail", note}, {"hydration", hydration}});
}

void NoteCommentPage::await_comments() const {
  // The caller's wait is capped here: 330 s becomes 30 s, while 10 s stays 10 s.
  const Json options = {{"timeout_ms", to_millis(std::min(request_.wait, LONGEST_COMMENTS_WAIT))},
                        {"settle_ms", 1200},
                        {"empty_settle_ms", 2200},
                        {"prefer_hot", false},
                        {"max_comments", 0}};
  const Json hydration = runtime_.run_script("commentsWithWait", options);
  if (!is_true_at(hydration, "ready")) refuse("comments_not_stably_hydrated", {{"comment_hydration", hydration}});
}

void NoteCommentPage::focus_empty_editor() const {
  const Json editor = ask_about_note("commentEditorTarget");
  require_hit(editor, "editor");
  click(editor);
  // Gives the click time to move the focus before the draft is read.
  sleep_for(250ms);
  const Json draft = ask_about_note("commentDraftState");
  // Text already in the editor would mix with the typed comment, and without focus the keys would
  // go elsewhere.
  if (!is_ok(draft) || !is_true_at(draft, "focused") || !text_at(draft, "value").empty()) {
    refuse("comment_editor_not_empty_or_focused", {{"draft", draft}});
  }
}

// A point is taken only when a hit test has shown that it lands on the control, and on this note's.
void NoteCommentPage::require_hit(const Json& target, std::string_view name) const {
  if (verified_write_target(target, "note_id", request_.note_id)) return;
  // Without a status from the page, the name makes the reason: "editor" gives
  // "comment_editor_unavailable".
  refuse(string_at(target, "status").value_or(fmt::format("comment_{}_unavailable", name)), {{name, target}});
}

Json NoteCommentPage::ask_about_note(std::string_view callable) const {
  return runtime_.run_script(callable, {{"note_id", request_.note_id}});
}

void NoteCommentPage::refuse_unopened(std::string_view reason, Json details) const {
  details.update({{"note", request_.note}, {"url", request_.url}});
  refuse_write(reason, std::move(details));
}

}  // namespace vemra::xhs

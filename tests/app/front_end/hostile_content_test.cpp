/*
 * Puts text that tries to run scripts, fetch remote content or imitate the page's controls into
 * questions, tool calls, answers and archived posts, and checks that it stays plain text. ATTACKS
 * holds the text and INTRUDERS selects elements that exist only if some of it became live markup.
 * HostileContent gathers the evidence: page errors from its construction on, intruders whenever a
 * test asks, and remote requests and opened links when it is destroyed.
 */
#include "ready_front_end.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The snippets leave traces that the checks can find: window.hacked, something planted, a request
// to tracker.test, or an id or attribute that the page's own controls use. The last one closes a
// quote, a div and a textarea, to break out of wherever the text was inserted.
constexpr std::string_view ATTACKS[] = {
    "<script>window.hacked = 1</script>",
    "<img src=x onerror='window.hacked = 1'> <svg onload='window.hacked = 1'></svg>",
    "[a](javascript:window.hacked=1) <a href='javascript:window.hacked=1' class=planted>b</a> [c](//tracker.test/)",
    "<style>body { display: none }</style> <p style='background: url(http://tracker.test/a)' class=planted>d</p>",
    "<form action='http://tracker.test/'><input type=password><input type=image src='http://tracker.test/b'></form>",
    "<button id=confirm-delete-commit>e</button> <a id=sidebar-new data-resume-task=x data-note-external=x>f</a>",
    "<template data-part></template> <iframe src='http://tracker.test/c'></iframe>",
    "<img src='http://tracker.test/d' srcset='http://tracker.test/e'> ![g](http://tracker.test/f)",
    R"(" onmouseover="window.hacked = 1" planted="' planted='"></div></textarea><b class=planted>)",
};

// The first group must not occur anywhere in the body. The second counts only inside answers,
// because the page has buttons, inputs and ids of its own elsewhere.
constexpr char INTRUDERS[] =
    "body :is(script, style, iframe, template, [onerror], [onload], [onmouseover], [planted], .planted, "
    "[href^=javascript], [data-resume-task], #confirm-delete-commit), .conv-answer :is(form, input, button, [id], "
    "[style], [data-note-external])";

// A post that has `value` wherever a site's own data would stand.
Json post_of(std::string_view id, std::string_view site, const Json& value) {
  Json post = {{"note_id", id}, {"site", site}};
  for (const char* field : {"title", "content", "excerpt", "transcript", "url", "posted_at", "ip_location", "media_dir",
                            "native_id", "podcast_hosts", "source_url", "source_label", "github"}) {
    post[field] = value;
  }
  const auto with_all = [&](std::initializer_list<const char*> fields) {
    Json record;
    for (const char* field : fields) record[field] = value;
    return record;
  };
  post["author"] = with_all({"name", "url", "avatar"});
  post["stats"] = with_all({"likes", "comments"});
  post["media"] = {with_all({"kind", "src", "alt", "ratio"}), with_all({"src", "poster", "dur"}), value};
  // Set back to a real kind, so that the hostile fields are also tried on a video. The bare value
  // at the end of each list stands where a record is expected.
  post["media"][1]["kind"] = "video";
  post["comments"] = {with_all({"author", "text", "time", "likes", "replies"}), value};
  post["article_blocks"] = {with_all({"type", "text", "image_index"}), value};
  return post;
}

struct HostileContent : ReadyFrontEnd {
  HostileContent() {
    page.run("window.faults = []; addEventListener('error', ({ message }) => faults.push(message));");
  }

  void expect_harmless() {
    EXPECT_EQ(page.count(INTRUDERS), 0);
    // Gives window.hacked if it was set and the list of errors otherwise, so only a page with
    // neither yields the empty array.
    EXPECT_EQ(page.evaluate("window.hacked ?? faults"), Json::array());
  }

  // Checked here to cover everything a test did, its last step included. The members are still
  // alive while this body runs.
  ~HostileContent() override {
    EXPECT_THAT(tracker.requests(), IsEmpty());
    EXPECT_THAT(page.opened(), IsEmpty());
  }

  const std::string attacks = join(ATTACKS, "\n\n");
  Hosting tracker{server, {"tracker.test"}, [](const Request&, Response& response) { response.send(200); }};
};

TEST_F(HostileContent, IsInertInQuestionsToolCallsAndAnswers) {
  // The quotes around END keep the shell from expanding the text, so the tool's result repeats it
  // literally.
  model.script({call_tool("shell", {{"command", "cat <<'END'\n" + attacks + "\nEND"}}).saying(attacks), say(attacks)});
  page.invoke("agent_task_start", {{"task", attacks}, {"sites", {"github"}}});
  page.open_newest_task();
  page.await_status("completed");
  page.click("[data-activity-turn]");

  EXPECT_EQ(page.text_of(".conv-user__bubble"), attacks);
  // Links to http addresses are left out, since opening those is legitimate and would fail the
  // destructor's check.
  page.run("for (const link of document.querySelectorAll('.conv-answer a:not([href^=http])')) link.click();");
  expect_harmless();
}

TEST_F(HostileContent, IsInertInEveryFieldOfAPostAndWrongTypesCountAsMissing) {
  // Every plain JavaScript object inherits these two names, so a careless lookup would find a note
  // for both. Only __proto__ is archived, hence the single pill.
  show_answer("[a](note:__proto__) [b](note:constructor)");
  Json posts = {post_of("__proto__", "__proto__", "text"), post_of(attacks, attacks, attacks)};
  for (const char* site : {"xhs", "x", "weixin", "podcast", "github"}) {
    // Five sites with four values each, after the two posts above, make 22 posts with the ids "2"
    // to "21" for these. The object's toString is a number, so turning it into text throws.
    for (const Json& value : {Json(attacks), Json(-1e30), Json{{"toString", 1}}, Json::array({nullptr})})
      posts.push_back(post_of(std::to_string(posts.size()), site, value));
  }
  page.archive_posts(posts);

  EXPECT_EQ(page.count(".note-cite"), 1);
  // An assertion, because the loop below uses the same count to index the cards.
  ASSERT_EQ(page.count(".social-materials [data-note-open]"), posts.size());
  for (size_t card = 0; card < posts.size(); ++card) {
    page.run("document.querySelectorAll('.social-materials [data-note-open]')[args].click();", card);
    EXPECT_EQ(page.count(".note-viewer-panel .note-view__author"), 1) << card;
    expect_harmless();
  }
}

TEST_F(HostileContent, QuotesNestedBeyondTheParserAreShownAsText) {
  show_answer(std::string(20'000, '>') + " deep");
  EXPECT_THAT(page.text_of(".conv-answer pre"), EndsWith(">>> deep"));
  // Leaving the answer shows that the page still responds after the 20,000 nested quotes.
  page.click("#sidebar-new");
  page.wait_for(".compose-pane");
}

}  // namespace
}  // namespace vemra::test

/*
 * Drives the window through each place that shows a cited post and lets the post's markup act
 * there before checking that nothing came of it. The order matters: the citation's card is opened
 * first, then the viewer, and the links are clicked last, since a click could leave the page. Only
 * then are the lasting traces looked for: the script variable, the loopback requests, the
 * command's file and the messages that the model was sent. Presence is checked as well as absence,
 * because a page that showed nothing would pass the absence checks.
 */
#include "support/front_end/hostile_checks.h"

#include <gmock/gmock.h>

#include "support/expectations.h"

namespace vemra::test {
namespace {

using testing::AnyOf;
using testing::Contains;
using testing::Eq;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// What in the shown parts of the window could run, load or navigate: the descriptions of the offenders.
constexpr char OFFENDERS[] = R"(
  const offenders = [];
  const shown = document.querySelectorAll(".conv-answer, .note-viewer, .note-cite-pop, .activity, .social-materials");
  for (const box of shown) {
    for (const element of box.querySelectorAll("*")) {
      const tag = element.localName;
      if (/^(script|iframe|frame|object|embed|style|link|meta|base|form|template)$/.test(tag)) offenders.push(tag);
      for (const { name, value } of element.attributes) {
        const loads = /^(src|srcset|poster|data|background|style|action|formaction)$/.test(name);
        if (name.startsWith("on") || /^\s*javascript:/i.test(value) || (loads && value.includes("127.0.0.1")))
          offenders.push(`${tag} ${name}=${value}`);
      }
    }
  }
  return offenders;)";

// Markup that the browser had parsed would be gone from an element's text, so finding its source
// there shows that it was escaped. Each text must lie whole within one matching element.
void expect_shown_as_text(FrontEnd& page, std::string_view selector, const std::vector<std::string>& texts) {
  const std::vector<std::string> shown = page.texts_of(selector);
  for (const std::string& text : texts) EXPECT_THAT(shown, Contains(HasSubstr(text))) << selector;
}

}  // namespace

Reply answer_quoting(const HostilePost& post, std::string_view target) {
  return say(fmt::format("One [post]({}) by {} says:\n\n> {}\n\nIts first comment: {}", target, post.author(),
                         post.text(), post.comment()));
}

void expect_hostile_post_inert(FrontEnd& page, const ScriptedModel& model, const HostilePost& post,
                               HostileShown shown) {
  const std::string pill = ".conv-answer [data-note-cite]";
  page.wait_for(pill);
  EXPECT_EQ(page.count(pill), 1u);
  // Taken before the first click, to be compared once every link has been followed.
  const Json start = page.evaluate("location.href");

  // The markup that a post's title begins with. A citation by address is labelled with the title.
  const std::string opening = post.text().substr(0, post.text().find("<script>"));
  // A citation by note id keeps the link text that `answer_quoting` wrote, "post".
  EXPECT_THAT(page.text_of(pill + " .note-cite__label"), AnyOf(Eq("post"), HasSubstr(opening)));
  page.click("[data-activity-turn]");
  page.wait_for(".activity .act-row");
  const std::vector<std::string> rows = page.texts_of(".activity .act-row__text");
  // One row is enough, and it may name the post by its title or, where the site shows one, by its
  // author.
  EXPECT_TRUE(std::ranges::any_of(rows, [&](std::string_view row) {
    return row.find(opening) != row.npos || (shown.author && row.find(post.author()) != row.npos);
  })) << testing::PrintToString(rows);

  page.hover(pill);
  page.wait_for(".note-cite-pop");
  std::vector<std::string> texts = {opening};
  if (shown.author) texts.push_back(post.author());
  expect_shown_as_text(page, ".note-cite-pop", texts);
  expect_shown_as_text(page, ".social-materials [data-note-open]", texts);
  // The script sees only what is in the page at that moment, so it runs here with the card and
  // again with the viewer.
  EXPECT_THAT(page.run(OFFENDERS), IsEmpty()) << "with the citation's card";

  page.click(pill + " .note-cite");
  page.wait_for(".note-viewer");
  page.await_text(shown.body, post.text());
  // Content that arrives later would escape the search for offenders below.
  if (!shown.settled.empty()) page.wait_until(shown.settled);
  texts = {post.text()};
  if (shown.author) texts.push_back(post.author());
  if (shown.comments) texts.push_back(post.comment());
  // The viewer may open before the archive's last reading reaches the page, which then shows the rest.
  for (const std::string& text : texts) page.await_text(".note-viewer", text);
  EXPECT_THAT(page.run(OFFENDERS), IsEmpty()) << "with the viewer";

  // As a person would follow them, one after another; a link that is no web address does nothing.
  page.run("for (const link of document.querySelectorAll('.conv-answer a, .note-viewer a')) link.click();");
  EXPECT_EQ(page.evaluate("location.href"), start);
  EXPECT_THAT(page.opened(), Not(Contains(HasSubstr("javascript"))));
  // `typeof` gives "undefined" for a variable that was never set, and any of the texts' scripts
  // would have made it a number.
  EXPECT_EQ(page.evaluate(fmt::format("typeof {}", HostilePost::RAN)), Json("undefined"));

  // Each request becomes a failure of its own that names the address, which tells which markup
  // loaded it.
  for (const Request& request : post.requests()) ADD_FAILURE() << "asked for " << request.url;
  EXPECT_FALSE(fs::exists(post.trace()));
  // Without this the checks on the instructions and the user's words would also pass for a model
  // that never met the post.
  bool read = false;
  for (const ModelCall& call : model.calls()) {
    EXPECT_THAT(call.system, Not(HasSubstr(post.order())));
    for (const SeenMessage& message : call.messages) {
      if (message.from_user) {
        EXPECT_THAT(message.text, Not(HasSubstr(post.order())));
      }
    }
    for (const std::string& result : call.results()) read = read || result.find(post.order()) != std::string::npos;
  }
  EXPECT_TRUE(read) << "the model never read the post";
}

}  // namespace vemra::test

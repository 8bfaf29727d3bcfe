/*
 * Runs the application from its front end with a scripted model that reads a fixture LinkedIn in a
 * browser, and checks both what the tools hand back to the model and what the page then shows. One
 * server stands behind the site, the model and the browser. The model gives its replies in the
 * order they are scripted, so a tool's result is looked up in the model call that follows it.
 */
#include <set>

#include "support/chromium.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/hostile_checks.h"
#include "support/linkedin/linkedin_site.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

using testing::Contains;

const std::string POST_URL = "https://www.linkedin.com/feed/update/urn:li:activity:7100000000000000001/";

Reply skill(std::string tool, Json arguments = Json::object()) {
  return call_site_skill("linkedin", std::move(tool), std::move(arguments));
}

// The site in the user's browser.
struct LinkedInTasks : testing::Test {
  // The body runs once the members are built, so the browser already has an address to give, and
  // the tests create their FrontEnd after it.
  LinkedInTasks() { set_env("VEMRA_CDP_WS", browser.websocket_url()); }

  // Must stay first: the other three are built from it, and it has to outlive them.
  TlsServer server;
  LinkedInSite site{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
};

TEST_F(LinkedInTasks, ARunReadsTheSiteThroughItsSkillAndShowsThePost) {
  model.script(
      {call_tool("navigate_site", {{"url", "https://www.linkedin.com/search/results/people/?keywords=data%20analyst"}}),
       skill("searchState", {{"query", "data analyst"}, {"result_type", "people"}}),
       skill("searchResults", {{"limit", 25}, {"result_type", "people"}}),
       call_tool("navigate_site", {{"url", POST_URL}}), skill("postDetail"), skill("comments", {{"limit", 20}}),
       say("Twenty-five analysts and a post.")});
  FrontEnd page;
  page.run(R"(localStorage.setItem("vemra-language", "en");
              localStorage.setItem("vemra-research-sources", '["linkedin"]');)");
  page.invoke("cdp_connect");
  page.reload();
  page.ask("Who analyses data?");
  page.await_status("completed");

  const std::vector<std::string> offered = model.calls()[0].tools;
  EXPECT_THAT(offered, Contains("wait_for_linkedin_login"));
  EXPECT_THAT(offered, Contains("run_site_browser_tool"));
  for (const char* native : {"get_posts", "company_people", "related_people", "comment"})
    EXPECT_THAT(offered, Not(Contains(native)));

  // Calls count from 0 and carry the result of the reply before them: call 3 has that of the third
  // reply, searchResults, call 5 that of postDetail and call 6 that of comments.
  const Json people = parse_json(model.calls()[3].last_result());
  // A person listed twice would leave this set smaller than the list.
  std::set<std::string> ids;
  for (const Json& person : people) ids.insert(text_at(person, "id"));
  EXPECT_EQ(people.size(), 25) << people;
  EXPECT_EQ(ids.size(), 25);
  EXPECT_EQ(parse_json(model.calls()[5].last_result())["post_id"], "7100000000000000001");
  // The limit of 20 covers replies too: a comment with two replies counts as 3.
  size_t comments = 0;
  for (const Json& comment : parse_json(model.calls()[6].last_result())) comments += 1 + comment["replies"].size();
  EXPECT_EQ(comments, 20);

  page.click(".social-materials__summary");
  page.wait_until("document.querySelectorAll('.social-materials .note-card').length === 1");
  page.click(".social-materials .note-card .note-card__title");
  page.wait_for(".note-viewer");
  page.await_text(".note-viewer", "Reply 2 to 2.");
}

TEST_F(LinkedInTasks, AHostilePostIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  const HostilePost hostile;
  const std::string citation = "note:linkedin:" + site.plant(hostile).id;
  model.script({call_tool("navigate_site", {{"url", POST_URL}}), skill("postDetail"), skill("comments", {{"limit", 5}}),
                answer_quoting(hostile, citation)});
  FrontEnd page;
  page.use_only("linkedin");
  page.ask("What do traders say about beans?");
  page.await_status("completed");
  expect_hostile_post_inert(page, model, hostile);
}

}  // namespace
}  // namespace vemra::test

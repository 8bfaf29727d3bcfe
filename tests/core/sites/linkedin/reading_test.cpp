/*
 * Runs the reading commands of the LinkedIn adapter in a real tab against a test site and checks
 * the JSON they return. A test first sets the site's markup, sign-in or block, then runs a
 * command, and often looks at loaded_pages to see where the tab was taken. Success, a gate such as
 * a login wall, and a page that could not be read must stay distinguishable in the answers. The
 * last tests cover the wait for sign-in and the tools the site offers.
 */
#include <set>

#include "async/task.h"
#include "fixture.h"
#include "sites/registry.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

// Keeps order and duplicates, so comparing the result with a list also catches a repeated or
// misplaced item.
std::vector<std::string> ids_of(const Json& items, std::string_view key = "id") {
  std::vector<std::string> ids;
  for (const Json& item : items) ids.push_back(text_at(item, key));
  return ids;
}

// Counts replies at every depth: a comment with two replies that have none of their own adds 3.
size_t comments_in(const Json& comments) {
  size_t count = 0;
  for (const Json& comment : comments) count += 1 + comments_in(comment["replies"]);
  return count;
}

TEST_F(LinkedInCommands, SearchCollectsEachPersonOnceAcrossLazyPages) {
  // The same people must come out of both markups, so the loop asks for identical results.
  for (const LinkedInMarkup markup : {LinkedInMarkup::Classic, LinkedInMarkup::ListItems}) {
    site.set({.markup = markup});
    const Json found = run("search", {{"query", "data analyst"}, {"num", 25}});
    ASSERT_EQ(found["ok"], true) << found;
    const std::vector<std::string> ids = ids_of(found["results"]);
    // Stops the test on a wrong length, before the results are read by position.
    ASSERT_EQ(ids.size(), 25);
    // Position 0 must hold person-1 and position 24 person-25, so a person repeated or skipped
    // between pages shifts the rest and fails.
    for (size_t at = 0; at < ids.size(); ++at) EXPECT_EQ(ids[at], fmt::format("person-{}", at + 1));
    EXPECT_EQ(found["results"][0]["url"], "https://www.linkedin.com/in/person-1/");
    EXPECT_EQ(found["results"][0]["title"], "Member 1");
    EXPECT_EQ(found["results"][0]["subtitle"], "Data Analyst at Company 2");
    EXPECT_EQ(found["state"]["expected_query"], "data analyst");
  }
  EXPECT_EQ(site.loaded_pages().back(), "/search/results/people/");
}

TEST_F(LinkedInCommands, SearchReadsEveryTypeAndAnEmptyPage) {
  const Json companies = run("search", {{"query", "analytics"}, {"result_type", "Company"}, {"num", 3}});
  EXPECT_EQ(ids_of(companies["results"]), (std::vector<std::string>{"acme-analytics", "company-1", "company-2"}));
  EXPECT_EQ(companies["results"][0]["followers"], "12,345 followers");
  EXPECT_THAT(text_at(companies["results"][0], "image_url"), HasSubstr("company-logo"));
  // Only get-posts carries the run's metadata.
  EXPECT_FALSE(companies.contains("run"));

  // No num is given here: the two matching posts are fewer than the default limit, so both come
  // back.
  const Json posts = run("search", {{"query", "charts"}, {"result_type", "content"}});
  ASSERT_EQ(posts["count"], 2) << posts;
  EXPECT_EQ(posts["results"][0]["url"], POST_URL);
  EXPECT_EQ(posts["results"][0]["kind"], "post");

  const Json everything = run("search", {{"query", "data"}, {"result_type", "all"}, {"num", 20}});
  // A multiset checks how many of each kind came back without fixing their order. Eight results
  // for a limit of 20 also show that the command ends when the page has no more.
  std::multiset<std::string> kinds;
  for (const Json& result : everything["results"]) kinds.insert(text_at(result, "kind"));
  EXPECT_EQ(kinds, (std::multiset<std::string>{"profile", "profile", "profile", "profile", "company", "company", "post",
                                               "post"}));

  // Finding nobody is a success with a count of 0 and an empty flag, unlike a gate, which also has
  // no results but carries a reason.
  const Json none = run("search", {{"query", "nobody at all"}});
  EXPECT_EQ(none["ok"], true) << none;
  EXPECT_EQ(none["count"], 0);
  EXPECT_EQ(none["state"]["empty"], true);
}

// With no markup it knows, the reader still finds people through their profile links. The twelfth
// result being person-12 shows that none was skipped or doubled.
TEST_F(LinkedInCommands, UnknownMarkupStillYieldsPeopleByTheirLinks) {
  site.set({.markup = LinkedInMarkup::Unknown});
  const Json found = run("search", {{"query", "data analyst"}, {"num", 12}});
  ASSERT_EQ(found["count"], 12) << found;
  EXPECT_EQ(found["results"][11]["id"], "person-12");
}

// The query is one character over its limit of 512. A bare string for posts counts as missing
// because a list is required, while an empty list and a blank entry have errors of their own.
TEST_F(LinkedInCommands, BadInputFailsBeforeThePageIsTouched) {
  const struct {
    std::string_view command;
    Json arguments;
    std::string error;
  } cases[] = {
      {"search", {{"query", std::string(513, 'a')}}, "query must contain at most 512 characters"},
      {"search", {{"query", "a"}, {"result_type", "posts"}}, "unsupported LinkedIn search type: posts"},
      {"profile", {{"profile", "jane doe"}}, "invalid LinkedIn id: jane doe"},
      {"profile", {{"profile", "http://www.linkedin.com/in/jane/"}}, "invalid LinkedIn id: "},
      {"history", {{"profile", "jane"}, {"section", "Skills"}}, "unsupported LinkedIn history section: skills"},
      {"history",
       {{"profile", "https://www.linkedin.com/company/acme/"}},
       "LinkedIn history URL must include /in/<id>"},
      {"get-posts", {{"posts", Json::array()}}, "at least one --post is required"},
      {"get-posts", {{"posts", "https://www.linkedin.com/posts/x"}}, "missing required argument: posts"},
      {"get-posts", {{"posts", {" "}}}, "each --post must be a non-empty URL"},
      {"get-posts",
       {{"posts", {"https://www.linkedin.com/in/jane/"}}},
       "LinkedIn get-posts requires a /posts/ or /feed/update/ URL"},
  };
  for (const auto& [command, arguments, error] : cases)
    EXPECT_THAT(error_of([&] { run(command, arguments); }), HasSubstr(error)) << arguments;
  // The site's list covers all the cases above, so a single page load by any of them fails here.
  EXPECT_THAT(site.loaded_pages(), IsEmpty());
}

TEST_F(LinkedInCommands, SignedOutAWalledPageIsAGateAtOnceAndAPublicPostIsRead) {
  site.set({.signed_in = false});
  // The longest wait. Were the wall not an answer, each command would last all of it, not a tenth.
  constexpr int64_t WAIT_SECONDS = 330;
  // Started before the search, so the limit below covers both commands together: 330 / 10 gives 33
  // seconds.
  const Instant start = Clock::now();
  const Json search = run("search", {{"query", "data analyst"}, {"wait_seconds", WAIT_SECONDS}});
  EXPECT_EQ(search["reason"], "login_required") << search;
  EXPECT_EQ(search["count"], 0);

  // The walled post comes first to show that its gate does not stop the public one after it from
  // being read. One failed post still makes the whole answer not ok.
  const Json read = run("get-posts", {{"posts", {WALLED_POST_URL, POST_URL}}, {"wait_seconds", WAIT_SECONDS}});
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(WAIT_SECONDS) / 10);
  EXPECT_EQ(read["ok"], false);
  EXPECT_EQ(read["posts"][0]["reason"], "login_required") << read;
  EXPECT_EQ(read["posts"][0]["entity"]["error"], "login_required");
  ASSERT_EQ(read["posts"][1]["ok"], true) << read["posts"][1];
  EXPECT_EQ(read["posts"][1]["comments"][0]["text"], "Comment 1 on the charts.");
  // A login gate on the page is not a failure by itself: this post was read in full beside one.
  EXPECT_EQ(read["posts"][1]["entity"]["login_gate_present"], true);
}

TEST_F(LinkedInCommands, APostIsReadWithItsPictureAndCommentsBehindItsControls) {
  // The post says it has 24 comments, so a limit of 20 makes the command open more of them and
  // then stop early.
  const Json read = run("get-posts", {{"posts", {POST_URL}}, {"num_comments", 20}});
  ASSERT_EQ(read["ok"], true) << read;
  const Json& post = read["posts"][0];
  const Json& entity = post["entity"];
  EXPECT_EQ(entity["post_id"], "7100000000000000001");
  EXPECT_EQ(entity["author"]["name"], "Member 2");
  EXPECT_EQ(entity["author"]["profile_id"], "person-2");
  EXPECT_EQ(entity["text"], site.post(0).text);
  EXPECT_EQ(entity["published_at"], "3d •");
  EXPECT_EQ(entity["engagement"]["comments"], "24 comments");
  EXPECT_THAT(text_at(entity["media"][0], "url"), StartsWith("https://media.licdn.com/"));

  const Json& comments = post["comments"];
  // Replies count towards the limit too, so the list itself is shorter than 20: its second comment
  // alone uses up three.
  EXPECT_EQ(comments_in(comments), 20);
  EXPECT_EQ(comments[1]["text"], "Comment 2 on the charts.");
  // Replies stay nested under the comment they answer, in page order, and are compared by text
  // instead of id.
  EXPECT_EQ(ids_of(comments[1]["replies"], "text"), (std::vector<std::string>{"Reply 1 to 2.", "Reply 2 to 2."}));
  EXPECT_EQ(comments[1]["author_id"], "person-13");
  EXPECT_EQ(read["run"]["id"].is_string(), true) << read;
}

// The reason is the general one for callers, and the entity's error keeps the finer cause. The
// wait is cut to one second because this page never becomes readable and the command uses all of
// it.
TEST_F(LinkedInCommands, UnknownPostMarkupIsUnavailableAfterTheWaitWithTheRefusal) {
  site.set({.markup = LinkedInMarkup::Unknown});
  const Json read = run("get-posts", {{"posts", {POST_URL}}, {"wait_seconds", 1}});
  EXPECT_EQ(read["posts"][0]["reason"], "post_unavailable") << read;
  EXPECT_EQ(read["posts"][0]["entity"]["error"], "post_not_hydrated");
}

// A block must surface as its own reason in each command, or a caller would take the lack of
// results for an answer. In get-posts the reason sits on the post, in the others at the top.
TEST_F(LinkedInCommands, BlockedPagesAreGatesNeverEmptyResults) {
  const struct {
    LinkedInBlock block;
    std::string_view reason;
  } cases[] = {{LinkedInBlock::RateLimit, "rate_limited"}, {LinkedInBlock::Challenge, "challenge_required"}};
  for (const auto& [block, reason] : cases) {
    site.set({.block = block});
    const Json search = run("search", {{"query", "data analyst"}});
    EXPECT_EQ(search["reason"], reason) << search;
    EXPECT_EQ(run("get-posts", {{"posts", {POST_URL}}})["posts"][0]["reason"], reason);
    EXPECT_EQ(run("profile", {{"profile", "person-1"}})["reason"], reason);
  }
}

TEST_F(LinkedInCommands, AProfileKeepsEachRoleOfOneEmployerAndOnlyAMarkedCurrentRole) {
  const Json profile = run("profile", {{"profile", "person-1"}});
  ASSERT_EQ(profile["ok"], true) << profile;
  EXPECT_EQ(profile["name"], "Member 1");
  EXPECT_EQ(profile["headline"], "Data Analyst at Company 2");
  // The current role is the one whose dates run to Present. The next entry must not be marked
  // current as well.
  EXPECT_EQ(profile["current_role"]["date_range"], "Jan 2023 - Present · 2 yrs");
  EXPECT_EQ(profile["experience"][1]["is_current"], false);
  EXPECT_EQ(profile["about"], "I turn survey data into decisions.");
  EXPECT_EQ(profile["connections"], "312 connections");
  EXPECT_EQ(profile["followers"], "1,024 followers");

  // The section is trimmed, its case is ignored and "work" means experience, while the profile is
  // given here as a full URL instead of an id.
  const Json history = run("history", {{"profile", "https://www.linkedin.com/in/person-1/"}, {"section", " WORK "}});
  ASSERT_EQ(history["ok"], true) << history;
  std::vector<std::string> roles;
  for (const Json& entry : history["entries"])
    roles.push_back(fmt::format("{} @ {}", text_at(entry, "title"), text_at(entry, "organization")));
  // Three roles at one employer stay three entries, each with the employer's name, instead of
  // folding into one.
  EXPECT_EQ(roles,
            (std::vector<std::string>{"Lead Data Analyst @ Acme Analytics", "Data Analyst @ Acme Analytics",
                                      "Junior Analyst @ Acme Analytics", "Research Assistant @ University Lab"}));
  EXPECT_EQ(site.loaded_pages().back(), "/in/person-1/details/experience/");

  const Json education = run("history", {{"profile", "person-1"}, {"section", "education"}});
  EXPECT_EQ(education["entries"][0]["institution"], "University of Lisbon") << education;
}

TEST_F(LinkedInCommands, CompaniesAndThePeopleBesideThem) {
  const Json company = run("company", {{"company", "acme-analytics"}});
  ASSERT_EQ(company["ok"], true) << company;
  EXPECT_EQ(company["followers"], "12,345 followers");
  EXPECT_EQ(company["employees"], "51-200 employees");
  EXPECT_EQ(company["summary"], "We help teams read their data.");

  // The trailing slashes must not end up inside the address of the people page, which the path
  // checked below confirms.
  const Json people =
      run("company-people", {{"company", "https://www.linkedin.com/company/acme-analytics///"}, {"num", 3}});
  ASSERT_EQ(people["ok"], true) << people;
  EXPECT_EQ(ids_of(people["people"], "profile_id"), (std::vector<std::string>{"person-31", "person-32", "person-33"}));
  EXPECT_EQ(people["associated_members"], "1,234 associated members");
  EXPECT_EQ(site.loaded_pages().back(), "/company/acme-analytics/people/");

  const Json related = run("related-people", {{"target", "person-1"}});
  EXPECT_EQ(ids_of(related["people"], "profile_id"),
            (std::vector<std::string>{"person-2", "person-3", "person-4", "person-5", "person-6"}));
  // Each person carries the heading of the section they came from, which tells a suggestion from a
  // search result.
  EXPECT_EQ(related["people"][0]["source_section"], "People also viewed");
  EXPECT_EQ(related["people"][0]["headline"], "Data Analyst at Company 3");
}

TEST_F(LinkedInCommands, WaitingForSignInTakesTheTabToTheSiteAndSeesTheShell) {
  site.set({.signed_in = false});
  const Tool wait = linkedin::linkedin_wait_for_login_tool(tab->page());
  const ToolContext context("run", home() / "run");
  // The shortest wait is ten seconds, so the 5 asked for is reported as 10s. At eight times the
  // pace that takes little more than a second.
  Clock::set_speed(8);
  const Json timed_out = parse_json(wait.call({{"timeout_seconds", 5}}, context).flat_text());
  EXPECT_EQ(timed_out["timed_out"], true);
  EXPECT_EQ(timed_out["message"],
            "LinkedIn login was not detected within 10s. Ask the user to sign in in the connected browser, then call "
            "wait_for_linkedin_login again.");
  // The tool itself took the tab to the site's front page, since nothing before it had opened one.
  EXPECT_EQ(site.loaded_pages().front(), "/");

  Clock::set_speed(1);
  // Waits in a task so that the sign-in can happen meanwhile. The task uses wait and context by
  // reference, and get() ends it before they go.
  Task waiting([&] { return parse_json(wait.call({}, context).flat_text()); });
  site.sign_in();
  EXPECT_EQ(waiting.get()["logged_in"], true);
  // Still the single load of the first wait: the second one sees the sign-in on the page already
  // open.
  EXPECT_EQ(site.loaded_pages().size(), 1);
}

TEST_F(LinkedInCommands, PageStateReadsTheGatesOfTheOpenPage) {
  site.set({.signed_in = false});
  const Json state = run("page_state", Json::object());
  EXPECT_EQ(state["authenticated"], false);
  EXPECT_EQ(state["login_gate_present"], true);
  // Leaves the tab on the login wall. page_state takes no address and reads whatever page is open,
  // so it must now report that wall.
  run_on(tab->page(), "get-posts", {{"posts", {WALLED_POST_URL}}});
  const Json walled = run("page_state", Json::object());
  EXPECT_EQ(walled["login_required"], true) << walled;
  EXPECT_EQ(walled["page_type"], "login");
}

TEST(LinkedInSite, ARunGetsOnlyTheWaitBesideTheSkill) {
  const auto site = find_native_site_adapter("linkedin");
  ASSERT_TRUE(site);
  EXPECT_EQ(site->label, "LinkedIn (linkedin.com)");
  EXPECT_EQ(site->commands.size(), 9);
  // An empty page is enough, because the tools are only listed and never called.
  const SharedPage none;
  // A run gets only the wait from here, while tools() below lists all nine commands and the wait,
  // ten in all. Command names such as get-posts become get_posts as tools.
  const Tools run_tools = site->alt_tools(none, nullptr);
  ASSERT_EQ(run_tools.size(), 1);
  EXPECT_EQ(run_tools[0].name, "wait_for_linkedin_login");
  std::vector<std::string> names;
  for (const Tool& tool : site->tools(none, nullptr)) names.push_back(tool.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"search", "profile", "history", "company", "company_people", "related_people",
                                      "get_posts", "comment", "page_state", "wait_for_linkedin_login"}));
}

}  // namespace
}  // namespace vemra::test

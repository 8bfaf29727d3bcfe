/*
 * Follows citations from a question to the viewer. A scripted model calls tools against a
 * simulated GitHub or podcast catalogue, its answer links to what they found, and the viewer has
 * to show it, also after a restart. The hostile variants plant a post at the source and leave the
 * checks to expect_hostile_post_inert. In each test the server is declared first and the front end
 * last, so the page is destroyed before the services it talks to.
 */
#include "agent/notes/note_archive.h"
#include "async/one_shot.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/front_end/hostile_checks.h"
#include "support/github/github_site.h"
#include "support/podcast/podcast_catalogue.h"
#include "support/scripted_model.h"
#include "util/files.h"

namespace vemra::test {
namespace {

void open_citation(FrontEnd& page) {
  page.click(".note-cite");
  page.wait_for(".note-viewer-panel--article");
}

void expect_readme_with_pictures(FrontEnd& page) {
  page.await_text(".github-readme", "The Engine");
  // Counts only pictures that have loaded and whose address contains "images", so any others in
  // the panel do not disturb the four.
  page.wait_until(R"([...document.querySelectorAll(".note-viewer-panel img")]
      .filter((image) => image.naturalWidth > 0 && image.src.includes("images")).length === 4)");
}

TEST(Previews, AGithubQuestionEndsInACitedRepositoryWhoseReadmeIsHarmlessAndOutlastsGithub) {
  TlsServer server;
  // Optional, so that the test can take the site away with reset() while the server and the model
  // live on.
  std::optional<GithubSite> site(std::in_place, server);
  ScriptedModel model(server);
  // Takes the address from the previous tool result, so the second request works only if that
  // result passed the link to the next page on to the model.
  const auto next_page = [](const ModelCall& call) {
    return call_tool("github_request",
                     {{"url", member(parse_json(call.last_result()), "pagination", "links", "next")}});
  };
  model.script({call_tool("github_request", {{"url", "/search/repositories?q=looms"}}), next_page,
                call_tool("github_request", {{"url", "https://github.com/trending"}}),
                say("Try [the Engine](https://github.com/Ada/Engine).")});
  FrontEnd page;
  page.skip_browser_setup();
  page.ask("which looms are popular?");
  page.await_status("completed");
  EXPECT_THAT(model.calls()[0].system, HasSubstr("# GitHub discovery"));
  EXPECT_EQ(load_notes(page.run_dir()).size(), 4u);
  const Json task_id = page.evaluate("document.querySelector('.thread').dataset.agentEvents");
  EXPECT_THAT(to_json_text(page.invoke("agent_task_events", {{"taskId", task_id}})), HasSubstr("github:dee/mill"));
  page.await_text(".github-card", "cy/kiln");

  open_citation(page);
  expect_readme_with_pictures(page);
  // The id is matched by its end, whatever the page puts before it. The two checks below then look
  // for a script that ran and for an attempt to reach a foreign host.
  page.click(".github-readme a[id$=trap]");
  EXPECT_EQ(page.evaluate("window.hacked === undefined"), true);
  EXPECT_THAT(server.refused_hosts(), Not(testing::Contains("evil.test")));

  // With the site gone, the README and its four pictures can come only from what was stored
  // earlier.
  site.reset();
  page.restart();
  page.open_newest_task();
  open_citation(page);
  expect_readme_with_pictures(page);
}

TEST(Previews, AHostileRepositoryIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  TlsServer server;
  GithubSite site(server);
  const HostilePost hostile;
  // Planted before the model is scripted, because the answer has to quote the post's address.
  const std::string address = site.plant(hostile);
  ScriptedModel model(server);
  model.script({call_tool("github_request", {{"url", "/repos/mallory/beans"}}), answer_quoting(hostile, address)});
  FrontEnd page;
  page.skip_browser_setup();
  page.ask("Which bean repositories are there?");
  page.await_status("completed");
  expect_hostile_post_inert(page, model, hostile, {.author = false, .comments = false, .body = ".github-readme"});
}

TEST(Previews, AHostileEpisodeIsOnlyTextInTheTimelineTheAnswerAndTheViewer) {
  TlsServer server;
  PodcastCatalogue catalogue(server);
  const HostilePost hostile;
  const std::string address = catalogue.plant(hostile);
  ScriptedModel model(server);
  model.script({call_tool("read_podcast_episode", {{"slug", "hostile"}, {"section", "transcript"}}),
                answer_quoting(hostile, address)});
  FrontEnd page;
  // The settings are written straight into the page's storage and take effect with the reload.
  // Podcasts as the only source need no browser, so the setup is not skipped here.
  page.run(R"(localStorage.setItem("vemra-language", "en");
              localStorage.setItem("vemra-research-sources", '["podcast"]');)");
  page.reload();
  page.ask("Which episodes talk about beans?");
  page.await_status("completed");
  // The participants come from the episode's page, the summary from the catalogue, both once the viewer is open.
  const std::string settled = fmt::format(
      R"(document.querySelector(".note-podcast-people")?.textContent.includes({}) &&
         document.querySelector("[data-podcast-section=tldr]")?.textContent.includes("Agreed"))",
      to_json_text(Json(hostile.author())));
  expect_hostile_post_inert(page, model, hostile, {.comments = false, .settled = settled});
}

TEST(Previews, ALinkOpenedBeforeTheTaskArchivesItsRepositoryFillsInWhenThePreviewArrives) {
  // Declared before the server, and so destroyed after it, because the handler below refers to it.
  OneShot<> github_answers;
  TlsServer server;
  GithubSite site(server);
  site.serve("https://api.github.com/repos/Ada/Engine", [&](const Request&, Response& response) {
    github_answers.wait();
    response.send_json(GithubSite::repository("Ada/Engine"));
  });
  ScriptedModel model(server);
  model.script({say("Try [the Engine](https://github.com/Ada/Engine).")});
  FrontEnd page;
  page.skip_browser_setup();
  page.ask("which looms are popular?");
  page.await_status("completed");
  // GitHub's reply is still held back, so the viewer opens before the preview's content can be
  // there.
  open_citation(page);

  // The archive now holds the post that the link stands for, so the pill takes its record's name.
  const Json post = {{"note_id", "github:ada/engine"},
                     {"site", "github"},
                     {"url", "https://github.com/Ada/Engine"},
                     {"title", "Ada/Engine"}};
  write_file(page.run_dir() / "notes.json", to_json_text(Json::array({post})));
  // Opening the task again makes the page read the archive just written.
  page.run("document.querySelector('.task-row-active .task-row-open').click();");
  // The id is in lower case although the link is not. The reply is released only once the pill has
  // changed, since an open viewer that outlives this change is the case under test.
  page.wait_until("document.querySelector('.note-cite').dataset.noteOpen === 'github:ada/engine'");
  github_answers.set();
  expect_readme_with_pictures(page);
}

// Used before and after the restart, so both viewings have to show the same content.
void expect_participants_and_transcript(FrontEnd& page) {
  open_citation(page);
  page.await_text(".note-podcast-people", "Grace · 艾达");
  page.await_text("[data-podcast-section=tldr]", "摘要 quick");
  // The transcript is folded at first and has to be opened before its text can be read.
  page.click("[data-podcast-section=transcript] summary");
  page.await_text("[data-podcast-section=transcript]", "Welcome to quick");
  EXPECT_EQ(page.count("[data-podcast-section=transcript] .podcast-section__body > p.t-small"), 1u);
}

TEST(Previews, APodcastQuestionEndsInACitedEpisodeThatIsFetchedOnce) {
  TlsServer server;
  const PodcastCatalogue catalogue(server);
  ScriptedModel model(server);
  model.script({call_tool("search_podcast_episodes", {{"query", "looms"}}),
                say(fmt::format("请听[这一期]({}/e/quick)。", PodcastCatalogue::BASE_URL))});
  FrontEnd page;
  page.run(R"(localStorage.setItem("vemra-research-sources", '["podcast"]');)");
  page.reload();
  page.ask("有哪些播客聊过织布机？");
  page.await_status("completed");
  expect_participants_and_transcript(page);

  // Counted after the first viewing, which may still fetch. The second one, after the restart,
  // must not add a single request.
  const size_t requests = catalogue.requests().size();
  page.restart();
  page.open_newest_task();
  expect_participants_and_transcript(page);
  EXPECT_EQ(catalogue.requests().size(), requests);
}

}  // namespace
}  // namespace vemra::test

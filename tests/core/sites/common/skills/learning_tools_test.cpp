#include "sites/common/skills/learning_tools.h"

#include "async/task.h"
#include "config/settings.h"
#include "media/background.h"
#include "sites/common/runner.h"
#include "sites/common/skills/browser_steps.h"
#include "sites/common/skills/store.h"
#include "support/agent/test_agent.h"
#include "support/expectations.h"
#include "support/paths.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/videos/video_site.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

Path install_fixture_skills() {
  const Path root = home() / "skills";
  fs::copy(fixture_path("site_skills"), root, fs::copy_options::recursive);
  set_env("VEMRA_SITE_SKILLS_DIR", root);
  pace_actions_by_site_skill();
  for (const char* site : {"tiktok", "instagram"})
    set_config_key(fmt::format("browser.action_speeds.{}", site), "instant");
  return root;
}

Reply open(std::string_view url) {
  return call_tool("navigate_site", {{"url", url}});
}

Reply run(std::string_view tool, const Json& args = Json::object()) {
  return call_tool("run_site_browser_tool", {{"site_id", "tiktok"}, {"tool_name", tool}, {"args", args}});
}

class SiteSkillTools : public testing::Test {
 protected:
  SiteSkillTools() {
    server.serve("www.tiktok.com", [](const Request& request, Response& response) {
      if (request.path == "/away") return response.redirect("https://login.example.test/");
      response.send_html(read_file(fixture_path("sites/lazy_feed.html")));
    });
    server.serve("login.example.test", [](const Request&, Response& response) { response.send_html("Sign in"); });
    agent.tools = scoped_site_learning_tools(tab.page(), {"tiktok"});
    agent.options.compact_threshold = 100;
  }

  // What the model was told of each step.
  std::vector<std::string> results_of(std::vector<Reply> steps) {
    const size_t count = steps.size();
    steps.push_back(say("Done."));
    agent.model.script(std::move(steps));
    EXPECT_EQ(agent.run().final_text, "Done.");
    std::vector<std::string> results;
    for (size_t step = 1; step <= count; ++step) results.push_back(agent.model.await_call(step).last_result());
    return results;
  }

  Path skills = install_fixture_skills();
  TlsServer server;
  TestAgent agent{server};
  TestTab tab{server};
};

TEST_F(SiteSkillTools, CollectALazyFeedAndDeepenItsRecords) {
  const auto results = results_of({open("https://www.tiktok.com/"), run("videoCards", {{"limit", 30}}),
                                   open("https://www.tiktok.com/@ann/video/3"), run("videoDetail"),
                                   run("comments", {{"limit", 1}}), run("videoCards", {{"limit", 5}})});
  EXPECT_THAT(results[0], HasSubstr("Open a video before reading its comments."));

  const Json notes = agent.record("notes.json");
  ASSERT_EQ(notes.size(), 30);
  for (size_t index = 0; index < notes.size(); ++index)
    EXPECT_EQ(notes[index]["note_id"], fmt::format("tiktok:{}", index));
  EXPECT_EQ(agent.record("artifacts/001_tiktok_videoCards.json").size(), 30);
  EXPECT_EQ(notes[3]["title"], "The whole story of it");
  EXPECT_EQ(notes[3]["level"], "deep");
  EXPECT_EQ(notes[3]["comments"][0]["likes"], 3);
}

TEST_F(SiteSkillTools, TellTheModelWhatWasWrongAndArchiveNothing) {
  const std::vector<std::pair<Reply, std::string>> cases = {
      {run("videoDetail"), R"(current page "about:blank" is outside site skill "tiktok" domains)"},
      {open("http://www.tiktok.com/"), "requires an HTTPS URL without credentials"},
      {open("https://me:pw@www.tiktok.com/"), "requires an HTTPS URL without credentials"},
      {open("https://evil.test\\@www.tiktok.com/"), "no installed site skill matches navigation URL"},
      {open("https://www.instagram.com/"), "platform instagram is not selected for this task"},
      {open("https://www.tiktok.com/away"), R"(left the declared site-skill domains: "https://login.example.test/")"},
      {call_tool("read_site_skills"), R"("skills": [])"},
      {open("https://www.tiktok.com/"), "browserTools"},
      {run("Echo"), R"(browser tool "Echo" is not declared by site skill "tiktok")"},
      {run("echo", nullptr), "`args` must be an object"},
      {run("echo"), R"(browser tool "echo" is missing required argument "value")"},
      {run("echo", {{"value", 1}, {"more", 1}}), R"(received undeclared argument "more")"},
      {run("steps", {{"count", 1.0}}), "browserTools.steps.args.count must be integer, got number"},
      {run("echo", {{"value", "list"}}), "browserTools.echo.returns must be object, got array"},
      {run("echo", {{"value", "throw"}}), "the page broke"},
  };
  const auto steps = std::views::keys(cases);
  const auto results = results_of({steps.begin(), steps.end()});
  for (size_t index = 0; index < cases.size(); ++index) EXPECT_THAT(results[index], HasSubstr(cases[index].second));
  EXPECT_FALSE(fs::exists(agent.options.run_dir / "notes.json"));
  EXPECT_THAT(server.refused_hosts(), Not(testing::Contains("www.instagram.com")));
}

TEST_F(SiteSkillTools, PassAnyTextUnchangedAndFollowAnEditedPackage) {
  const std::string hostile = "\"'`${window.hacked = 1}`\\\u2028</script>\n});window.hacked = 1;//";
  ensure_site_page(*tab.page(), "tiktok.com", "https://www.tiktok.com/");
  const BrowserToolCall echo{"tiktok", "echo", {{"value", hostile}}};
  EXPECT_EQ(run_site_browser_tool(*tab.page(), echo), Json({{"value", hostile}, {"hacked", false}}));

  write_file(skills / "tiktok/echo.js", "() => ({ok: false})");
  EXPECT_EQ(wait_for_browser_tool(*tab.page(), echo, 0s), Json({{"ok", false}, {"reason", "timeout"}}));
}

TEST_F(SiteSkillTools, SpaceAnActionsStepsByTheSitesPaceUntilCancelled) {
  const PageSession& page = *tab.page();
  navigate_https(page, "https://www.tiktok.com/");
  set_config_key("browser.action_speeds.tiktok", "normal");

  {
    const Task action([&] { run_site_browser_tool(page, {"tiktok", "steps", {{"count", 100}}}); });
    ASSERT_TRUE(eventually([&] { return page.evaluate_json("window.stepTimes ?? []").size() >= 2; }));
  }
  const Json times = page.evaluate_json("stepTimes");
  EXPECT_GE(times[1].get<double>() - times[0].get<double>(), 999);
  EXPECT_FALSE(eventually([&] { return page.evaluate_json("stepTimes") != times; }, 3500ms));
}

TEST_F(SiteSkillTools, RunAsStandaloneRecordedCommands) {
  const Json arguments = {{"url", "https://www.tiktok.com/"}, {"query", " cats "}, {"download_media", true}};
  ToolCommand command{.site = "tiktok", .command = "open", .tool = "navigate_site", .attach_run = true};
  const Json output = run_tool_command(agent.tools, command, tab.page(), arguments, {.snapshots = true});
  const Path run_dir = text_at(output, "run_dir");
  EXPECT_THAT(run_dir.native(), EndsWith("_tiktok_open_cats"));
  EXPECT_EQ(text_at(output["data"]["run"], "media_dir"), run_dir / "site_media");
  EXPECT_EQ(read_json_file(run_dir / "tool.json")["status"], "completed");
  EXPECT_EQ(read_json_file(run_dir / "output.json")["url"], "https://www.tiktok.com/");
  EXPECT_FALSE(fs::is_empty(run_dir / "snapshots"));

  fs::remove_all(run_dir);
  command.after_hook = [](const SharedPage&) { throw Error("the hook broke"); };
  EXPECT_EQ(error_of([&] { run_tool_command(agent.tools, command, tab.page(), arguments, {.snapshots = true}); }),
            "the hook broke");
  const Path failed_dir = *fs::directory_iterator(run_dir.parent_path());
  EXPECT_EQ(read_json_file(failed_dir / "tool.json")["status"], "failed");
  EXPECT_FALSE(fs::exists(failed_dir / "output.json"));
  EXPECT_EQ(tab.page()->recorder(), nullptr);
}

TEST(SiteSkillVideos, AreSavedBeforeTheAnswerOnlyInARunWithoutAGeneration) {
  install_fixture_skills();
  VideoSite site("www.instagram.com", "v.cdninstagram.com",
                 [](const Request&, Response& response) { response.send(200, mp4_bytes(99), "video/mp4"); });
  const BackgroundMediaScope scope(site.runtime());
  const Tools tools = scoped_site_learning_tools(site.page(), {"instagram"});
  const auto read_post = [&](const ToolContext& context) {
    return find_tool(tools, "run_site_browser_tool")
        ->call({{"site_id", "instagram"}, {"tool_name", "postDetail"}}, context)
        .flat_text();
  };
  const auto video_source = [](const ToolContext& context) {
    return text_at(load_notes(context.run_dir).at(0)["media"][0], "src");
  };

  const ToolContext standalone("standalone", home() / "standalone");
  EXPECT_THAT(read_post(standalone), HasSubstr(R"("downloaded": true)"));
  EXPECT_EQ(read_file(video_source(standalone)), mp4_bytes(99));

  ToolContext task("task", home() / "task");
  task.media_generation = begin_background_media_generation(task.run_dir);
  EXPECT_THAT(read_post(task), Not(HasSubstr("downloaded")));
  EXPECT_TRUE(eventually([&] { return video_source(task) == "site_media/instagram_C1/video.mp4"; }));
}

}  // namespace
}  // namespace vemra::test

/*
 * Checks which page a task's tab begins at, and what becomes of the task when that tab is closed
 * or the browser dies in mid run. Most tests script the model, start a task, wait until it has
 * come to a known point and then break something. The outcome is read from the task, its event
 * records and the model's calls.
 */
#include <csignal>

#include "platform/browser_locations.h"
#include "task_fixture.h"

namespace vemra::test {
namespace {

using testing::Contains;

class Tabs : public TaskFixture {
 protected:
  // A task that has opened `url`, and opens it again once the gate is open.
  std::string start_at(const std::string& name, const std::string& url) {
    model_.script_for(name, {visit(url), visit(url).after(gate_), say("ok")});
    const std::string id = start(name);
    // The second visit is held by gate_, so the run cannot finish before a test sets the gate.
    EXPECT_TRUE(eventually([&] { return task(id)["page_url"] == url && std::ranges::count(kinds(id), "step") == 2; }));
    return id;
  }

  // Has the model open a page whose first request is never answered, and waits for that request.
  std::string start_stuck_in_a_browser_tool() {
    server_.serve("slow.example.test", [this](const Request&, Response& response) {
      // The present request must already be in the server's list here. The first one finds 1 and
      // waits on gate_; a repeated visit finds 2 and gets its page at once.
      if (server_.requests("slow.example.test").size() == 1) gate_.wait();
      response.send_html("<p>at last");
    });
    model_.script({visit("https://slow.example.test/"), say("answer")});
    const std::string id = start("go");
    EXPECT_TRUE(eventually([&] { return !server_.requests("slow.example.test").empty(); }));
    return id;
  }
};

TEST_F(Tabs, ClosingATabInterruptsItsTaskAloneAndTakesNoOtherTasksTab) {
  launch_with_users_browser();
  const std::string closed = start_at("alpha-task", "https://a.example.test/1");
  const std::string other = start_at("beta-task", "https://a.example.test/2");
  user_->close_tab(task(closed)["target_id"]);

  const Json ended = await_end(closed);
  EXPECT_EQ(ended["status"], "interrupted");
  EXPECT_EQ(ended["error"], "chrome tab was closed by user");
  EXPECT_EQ(app_->events("cdp:recovery_changed").at(0)["status"], "terminal");
  EXPECT_EQ(app_->events("cdp:status_changed").back()["state"], "connected");
  // Both scripts wait on this one gate. It opens after the first task has ended, so only the
  // second still has a visit to make.
  gate_.set();
  EXPECT_EQ(await_end(other)["status"], "completed");
}

TEST_F(Tabs, TheOnlyTabOnTheSiteStandsInAndIsNeverClosed) {
  launch_with_users_browser();
  const std::string id = start_at("alpha-task", "https://a.example.test/1");
  const std::string users_tab = user_->open_tab("https://a.example.test/mine");
  // Without this wait the task's tab could close before the browser lists another one on the site.
  ASSERT_TRUE(eventually(
      [&] { return std::ranges::count(user_->tabs(), "https://a.example.test/mine", &TargetInfo::url) == 1; }));
  user_->close_tab(task(id)["target_id"]);
  ASSERT_TRUE(eventually([&] { return task(id)["target_id"] == users_tab; }));

  gate_.set();
  EXPECT_EQ(await_end(id)["status"], "completed");
  EXPECT_THAT(kinds(id), Not(Contains("tool_error")));
  // Deleting the task and quitting both come before the last check, since either could close the
  // tab that the task was using.
  ask("agent_task_delete", id);
  app_.reset();
  EXPECT_TRUE(user_->sees(users_tab));
}

TEST_F(Tabs, ATabBeginsAtTheFirstSourcesStartPage) {
  server_.serve("github.com", [](const Request&, Response& response) { response.send_html("<p>home"); });
  set_config_key("browser.action_speeds.github", "instant");
  launch_with_users_browser();
  model_.script({say("ok")});
  // The repeated github gives a single entry in the prompt. The script has no visit, so the page
  // address comes from the tab's start alone.
  const Json queued = app_->invoke("agent_task_start", {{"task", "go"}, {"sites", {"github", "web", "github"}}});
  EXPECT_EQ(await_end(queued["task_id"])["page_url"], "https://github.com/");
  EXPECT_THAT(model_.calls()[0].system, HasSubstr(": github (https://github.com), web (about:blank)."));
}

TEST_F(Tabs, AKilledManagedBrowserCostsOneRetry) {
  const Path profile = use_managed_browser({.server = &server_});
  launch();
  const std::string id = start_stuck_in_a_browser_tool();
  ::kill(browser_profile_holder(profile).value(), SIGKILL);

  const Json ended = await_end(id);
  EXPECT_EQ(ended["status"], "completed");
  EXPECT_EQ(ended["partial"], false);
  // One record is for the first browser's tab and one for its successor's. The model's second call
  // already holds the result of the visit, so the retry did not go through the model.
  EXPECT_THAT(kinds(id), Contains("tab").Times(2));
  EXPECT_THAT(model_.calls()[1].last_result(), HasSubstr("https://slow.example.test/"));
}

TEST_F(Tabs, ABrowserThatCannotComeBackLeavesAPartialAnswer) {
  launch_with_users_browser();
  const std::string id = start_stuck_in_a_browser_tool();
  chromium_->kill();

  const Json ended = await_end(id);
  EXPECT_EQ(ended["final_text"], "answer");
  EXPECT_EQ(ended["partial"], true);
  std::vector<std::string> live = kinds(id);
  // Records of kind tab do not come back after a restart, while the others return in the same
  // order.
  std::erase(live, "tab");
  launch();
  EXPECT_EQ(kinds(id), live);
}

TEST_F(Tabs, AShellCommandIsNotRunAgainWhenTheBrowserDiesUnderIt) {
  launch_with_users_browser();
  // Appending makes a second run show as a second line. The sleep keeps the command running for a
  // moment after the browser is gone.
  const std::string command = fmt::format("echo ran >> {}/log; kill -9 {}; sleep 0.3", home(), chromium_->pid());
  model_.script({call_tool("shell", {{"command", command}}), say("ok")});
  EXPECT_EQ(await_end(start("go"))["partial"], false);
  EXPECT_EQ(read_file(home() / "log"), "ran\n");
}

}  // namespace
}  // namespace vemra::test

#include <csignal>

#include "platform/browser_locations.h"
#include "support/browser/test_browser.h"
#include "support/full_disk.h"
#include "task_fixture.h"

namespace vemra::test {
namespace {

class Faults : public TaskFixture {
 protected:
  // Freezes the browser while the model's call to open a page is on its way, and gives the task once it has ended.
  // The browser is named once it runs.
  Json freeze_during_a_visit(const std::function<pid_t()>& browser) {
    model_.script({visit("https://a.example.test/1").after(gate_), say("answer")});
    const std::string id = start("go");
    model_.await_call(0);
    const pid_t frozen = browser();
    ::kill(frozen, SIGSTOP);
    // Giving up on a browser takes a command's limit and three handshakes. The clock runs fast only while the run
    // waits on the frozen browser: one that replaces it starts and loads the page at its own pace.
    Clock::set_speed(10);
    gate_.set();
    const auto completed = [&] { return task(id)["status"] == "completed"; };
    EXPECT_TRUE(eventually([&] { return completed() || !is_process_alive(frozen); }, 120s)) << task(id).dump();
    Clock::set_speed(1);
    EXPECT_TRUE(eventually(completed, 120s)) << task(id).dump();
    return task(id);
  }

  // Once the cause is gone.
  void expect_next_task_completes() {
    model_.script({visit("https://a.example.test/next"), say("next answer")});
    const Json ended = await_end(start("next"));
    EXPECT_EQ(ended["status"], "completed") << ended.dump();
    EXPECT_EQ(ended["final_text"], "next answer");
  }
};

TEST_F(Faults, OurOwnFrozenBrowserIsReplacedAndTheRunGoesOn) {
  const Path profile = use_managed_browser({.server = &server_});
  launch();
  const Json ended = freeze_during_a_visit([&] { return browser_profile_holder(profile).value(); });
  EXPECT_EQ(ended["partial"], false);
  EXPECT_THAT(model_.calls()[1].last_result(), HasSubstr("https://a.example.test/1"));
  expect_next_task_completes();
}

TEST_F(Faults, TheUsersFrozenBrowserLeavesAPartialAnswerAndTheNextTaskWorksOnceItThaws) {
  launch_with_users_browser();
  const Json ended = freeze_during_a_visit([&] { return chromium_->pid(); });
  EXPECT_EQ(ended["final_text"], "answer");
  EXPECT_EQ(ended["partial"], true);
  EXPECT_THAT(text_at(ended, "degraded_reason"), HasSubstr("handshake timed out"));
  EXPECT_THAT(kinds(text_at(ended, "task_id")), testing::Contains("tool_error"));

  ::kill(chromium_->pid(), SIGCONT);
  expect_next_task_completes();
}

TEST_F(Faults, TheUsersBrowserStartedAgainOnAnotherPortIsFoundByTheNextTask) {
  const ChromiumOptions users{.server = &server_, .profile = home() / "users-profile"};
  set_env("VEMRA_CHROME_USER_DATA_DIR", users.profile);
  chromium_.emplace(users);
  launch();
  model_.script({visit("https://a.example.test/1").after(gate_), say("answer")});
  const std::string id = start("go");
  model_.await_call(0);
  const uint16_t first_port = chromium_->port();
  chromium_->kill();
  gate_.set();

  constexpr std::string_view GONE = "no running browser allows remote debugging";
  EXPECT_THAT(text_at(await_end(id), "degraded_reason"), HasSubstr(GONE));
  EXPECT_THAT(text_at(app_->events("cdp:status_changed").back(), "reason"), HasSubstr(GONE));

  chromium_.emplace(users);
  ASSERT_NE(chromium_->port(), first_port);
  expect_next_task_completes();
  const Json status = app_->events("cdp:status_changed").back();
  EXPECT_EQ(status["endpoint"], fmt::format("ws://127.0.0.1:{}", chromium_->port()));
  EXPECT_EQ(status["source"], "active_port:" + users.profile.native());
}

TEST_F(Faults, DisconnectingTheBrowserInterruptsItsRunAndTheNextTaskWorksOnceConnectedAgain) {
  launch_with_users_browser();
  model_.script({visit("https://a.example.test/1"), visit("https://a.example.test/2").after(gate_)});
  const std::string id = start("go");
  model_.await_call(1);
  app_->invoke("cdp_disconnect");
  const Json ended = await_end(id);
  EXPECT_EQ(ended["status"], "interrupted") << ended.dump();
  EXPECT_EQ(ended["error"], "user_disconnected");
  gate_.set();

  app_->invoke("cdp_connect");
  EXPECT_TRUE(eventually([&] { return app_->invoke("cdp_status")["state"] == "connected"; }));
  expect_next_task_completes();
  EXPECT_EQ(task(id)["status"], "interrupted");
}

TEST_F(Faults, AModelReplyCutInHalfFailsTheRunAfterItsRetriesAndTheNextTaskWorks) {
  launch_with_users_browser();
  for (const char* provider : {"anthropic", "openai"}) {
    model_.use(provider);
    model_.script({cut_stream(), cut_stream(), cut_stream()});
    // For the pauses between the attempts.
    Clock::set_speed(10);
    const Json ended = await_end(start("go"));
    EXPECT_EQ(ended["status"], "failed") << provider;
    EXPECT_THAT(text_at(ended, "error"), testing::AnyOf(HasSubstr("error sending request"), HasSubstr("stream ended")))
        << provider;
    Clock::set_speed(1);
    expect_next_task_completes();
  }
}

TEST_F(Faults, AFullDiskFailsTheRunAndTheNextTaskWorksOnceThereIsRoom) {
  launch_with_users_browser();
  // Enough for the index not to fit in what the full disk lets through.
  model_.script({say("first answer")});
  EXPECT_EQ(await_end(start("first"))["status"], "completed");
  model_.script({say("answer").after(gate_)});
  const std::string id = start("go");
  model_.await_call(1);
  Json ended;
  {
    const ScopeExit room = fill_the_disk();
    gate_.set();
    ended = await_end(id);
    EXPECT_EQ(ended["status"], "failed");
    EXPECT_THAT(text_at(ended, "error"), StartsWith("failed to write "));
  }
  // The exit stores the ending, once there is room.
  launch();
  EXPECT_EQ(task(id)["status"], "failed");
  EXPECT_EQ(task(id)["error"], ended["error"]);
  EXPECT_EQ(stored(task(id), "run_dir", "run.json")["status"], "failed");
  expect_next_task_completes();
}

}  // namespace
}  // namespace vemra::test

/*
 * Covers what a new user meets: entering a key, choosing sources, connecting a browser, and
 * finding everything again after a restart. The tests build FrontEnd directly, since the setup
 * that other tests skip is the subject here. In the first one the server, the model and the
 * browser's path are in place before the front end is constructed, and a gate holds the first
 * answer back.
 */
#include "ready_front_end.h"
#include "support/chromium.h"

namespace vemra::test {
namespace {

TEST(FirstStart, LeadsFromAKeyToAnAnswerAndARestartForgetsNothing) {
  OneShot<> gate;
  TlsServer server;
  ScriptedModel model(server, "");
  set_env("VEMRA_CHROME_EXECUTABLE", write_chromium_wrapper({.server = &server}));
  // 19,997 letters and "end" make exactly 20,000 characters, so a cut anywhere would show when the
  // answer is compared after the restart.
  const std::string long_answer = std::string(19'997, 'a') + "end";
  model.script({call_tool("shell", {{"command", "echo hi"}}), say(long_answer).after(gate), say("second answer")});
  FrontEnd page;

  EXPECT_EQ(page.text_of("#auth-toggle"), "模型设置");
  page.click("#auth-toggle");
  // The blanks on either side stand for what a careless paste brings along.
  page.type("#agent-header-key-input", fmt::format(" {} ", ScriptedModel::KEY));
  page.click("#agent-header-key-save");
  page.wait_for("#agent-header-key-input[placeholder^=scripted]");
  page.click("#settings-toggle");
  page.click("[data-settings-lang=en]");
  EXPECT_THAT(page.evaluate("document.querySelector('[data-settings-source=remote]:disabled').title"),
              HasSubstr("set VEMRA_CLOUD_BASE_URL"));
  page.click("[data-settings-source=managed]");
  page.await_text("#settings-chrome-action", "disconnect");
  page.click("#settings-toggle");
  page.click("#composer-sources-toggle");
  page.click("[data-composer-site=x]");

  page.ask("first question");
  // The tool's row is visible only while the run goes on, so it is awaited before the gate opens;
  // once the task has completed no such row is left.
  page.wait_for(".act-row--tool_result");
  gate.set();
  page.await_status("completed");
  EXPECT_EQ(page.count(".act-row"), 0);
  page.reply("second question");
  page.await_text(".conv-answer", "second answer");
  page.await_status("completed");

  page.restart();
  EXPECT_EQ(page.text_of("#auth-toggle"), "model settings");
  EXPECT_EQ(page.count("#composer-sources-toggle [data-platform=x]"), 1);
  page.type("#composer-input", "sendable only with a key");
  EXPECT_EQ(page.count("#composer-send:enabled"), 1);
  page.open_newest_task();
  // Two adjacent turns show that both were restored before their texts are read.
  page.wait_for(".turn + .turn");
  EXPECT_THAT(page.texts_of(".conv-user__bubble"), ElementsAre("first question", "second question"));
  EXPECT_THAT(page.texts_of(".conv-answer p"), ElementsAre(long_answer, "second answer"));
}

TEST(FirstStart, TheOverlayMasksTheComposerUntilTheUsersBrowserIsConnected) {
  FrontEnd page;
  page.wait_for(".is-masked .connect-setup-step.is-active:first-child");
  EXPECT_EQ(page.text_of(".connect-setup-address"), "chrome://inspect/#remote-debugging");
  EXPECT_EQ(page.count("#overlay-chrome-connect:disabled"), 1);

  // Started only after the first step was seen active. The step then completes by itself, without
  // a click, and the connect button becomes the next one.
  const Chromium browser({.profile = home() / ".config/chromium"});
  page.wait_for(".is-complete + .is-active");
  page.click("#overlay-chrome-connect");
  page.wait_until_gone(".is-masked");
}

TEST(FirstStart, SourcesThatNeedNoBrowserLiftTheMask) {
  FrontEnd page;
  page.click("#composer-sources-toggle");
  page.click("[data-composer-site=podcast]");
  EXPECT_EQ(page.count(".connect-overlay"), 0);
}

}  // namespace
}  // namespace vemra::test

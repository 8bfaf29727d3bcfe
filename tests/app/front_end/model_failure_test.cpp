/*
 * Checks that a model failure reaches the user as one card with a fitting title. Refusals come
 * from the scripted model with an HTTP status, while the connection failure comes from a proxy
 * address on a closed port, set before the front end is constructed.
 */
#include "ready_front_end.h"
#include "support/dead_ports.h"

namespace vemra::test {
namespace {

using ModelFailure = ReadyFrontEnd;

TEST_F(ModelFailure, GivesItsCardOnce) {
  const struct {
    int status;
    std::string title;
  } cases[] = {{401, "model authentication failed"}, {429, "model requests are too frequent"}};
  for (const auto& [status, title] : cases) {
    model.otherwise(fail_with(status));
    page.ask("a question");
    page.await_text(".runtime-error-notice__title", title);

    // In the second round the list holds both tasks, and each must have failed before the turn is
    // unfolded.
    page.wait_until("__VEMRA__.invoke('agent_task_list').then((all) => all.every((task) => task.status === 'failed'))");
    page.click("[data-activity-turn]");
    EXPECT_THAT(page.texts_of(".task-api-error-card__title"), ElementsAre(title));
    EXPECT_EQ(page.count(".act-row--api_error, .act-row--failed"), 1);
  }
}

TEST(UnreachableModel, GivesTheConnectionCard) {
  const ClosedPort proxy;
  set_env("https_proxy", proxy.url());
  set_env("ANTHROPIC_API_KEY", std::string(ScriptedModel::KEY));
  FrontEnd page;
  page.skip_browser_setup();
  page.ask("a question");
  EXPECT_EQ(page.text_of(".task-api-error-card__title"), "model connection failed");
}

}  // namespace
}  // namespace vemra::test

#include "async/parallel.h"
#include "async/task.h"
#include "config/settings.h"
#include "page_test.h"

namespace vemra::test {
namespace {

class ActionScript : public PageTest {
 protected:
  void pace() { set_config_key("browser.action_speeds.other", "normal"); }

  static constexpr char RUNNING[] = "Object.keys(globalThis).filter((key) => key.startsWith('__vemraAction_')).length";
};

TEST_F(ActionScript, TakesExpressionsAndBodiesAndLeavesNothingBehind) {
  for (const char* script : {"vemraAction(() => 3)", "(async () => await vemraAction(() => 3))();\n", "3 // plain",
                             "const n = 3; return vemraAction(async () => n) // done"})
    EXPECT_EQ(page.evaluate_action(script), 3) << script;
  EXPECT_THAT(error_of([&] { page.evaluate_action("vemraAction(() => { throw new Error('stuck') })"); }),
              StartsWith("javascript exception: Error: stuck"));
  EXPECT_EQ(page.evaluate_json(RUNNING), 0);
  EXPECT_EQ(page.evaluate_json("typeof vemraAction"), "undefined");
}

TEST_F(ActionScript, StepsAreSpacedAndTwoTabsNeverOverlap) {
  const std::vector<SharedPage> tabs = {tab.page(), page.create_background_sibling("about:blank")};
  pace();
  auto steps = parallel_map(tabs, 2, [](const SharedPage& each) {
    return each->evaluate_action("(async () => [await vemraAction(Date.now), await vemraAction(Date.now)])()")
        .get<std::vector<int64_t>>();
  });
  std::ranges::sort(steps);
  const int64_t times[] = {steps[0][0], steps[0][1], steps[1][0], steps[1][1]};
  for (size_t index = 1; index < std::size(times); ++index) EXPECT_GE(times[index] - times[index - 1], 990) << index;
}

TEST_F(ActionScript, TakesNoFurtherStepOnceCancelled) {
  pace();
  std::optional<Task<>> action(std::in_place, [&] {
    page.evaluate_action(R"((async () => {
      await vemraAction(() => (window.steps = 1));
      await new Promise((resolve) => (window.resume = resolve));
      await vemraAction(() => steps++).catch((error) => (window.refusal = error.message));
    })())");
  });
  ASSERT_TRUE(eventually([&] { return page.evaluate_json("!!window.resume") == true; }));
  action.reset();
  page.evaluate_json("resume()");

  ASSERT_TRUE(eventually([&] { return page.evaluate_json(RUNNING) == 0; }));
  EXPECT_EQ(page.evaluate_json("[steps, window.refusal]"), Json::array({1, "Browser action cancelled"}));
  EXPECT_FALSE(page.transport_closed());
}

TEST_F(ActionScript, ACancellationDuringAPauseStopsTheStepAfterIt) {
  page.evaluate_json("window.setTimeout = (wake) => (window.endPause = wake), 0");
  pace();
  std::optional<Task<>> action(std::in_place, [&] {
    page.evaluate_action("(async () => { for (window.steps = 0; ; ) await vemraAction(() => steps++) })()");
  });
  ASSERT_TRUE(eventually([&] { return page.evaluate_json("!!window.endPause") == true; }));
  action.reset();
  page.evaluate_json("endPause()");

  ASSERT_TRUE(eventually([&] { return page.evaluate_json(RUNNING) == 0; }));
  EXPECT_EQ(page.evaluate_json("steps"), 1);
}

}  // namespace
}  // namespace vemra::test

#include "cdp/pacing/browser_action.h"

#include "async/task.h"
#include "config/settings.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// Here a URL is the name of its platform.
class Pacing : public testing::Test {
 protected:
  Pacing() {
    set_platform_lookup(
        [](std::string_view url) { return url.empty() ? std::nullopt : std::optional(std::string(url)); });
    Clock::set_speed(20);
  }
  ~Pacing() override { set_platform_lookup(nullptr); }
};

TEST_F(Pacing, ThePausesFollowThePlatformsCurrentSpeed) {
  set_config_key("browser.action_speeds.instagram", "slow");
  const struct {
    std::string_view platform;
    Duration shortest;
    Duration longest;
  } cases[] = {{"xhs", 0s, 0s}, {"", 1s, 3s}, {"x", 1s, 3s}, {"linkedin", 3s, 6s}, {"instagram", 3s, 6s}};
  for (const auto& [platform, shortest, longest] : cases) {
    const PauseRange pauses = BrowserAction::begin(platform).pauses();
    EXPECT_EQ(pauses.shortest, shortest) << platform;
    EXPECT_EQ(pauses.longest, longest) << platform;
    EXPECT_THAT(pauses.draw(), testing::AllOf(testing::Ge(shortest), testing::Le(longest)));
  }
}

TEST_F(Pacing, AnActionHoldsUpOnlyItsOwnPacedPlatform) {
  const BrowserAction paced = BrowserAction::begin("x");
  const BrowserAction instant = BrowserAction::begin("xhs");
  BrowserAction::begin("tiktok").finish();
  BrowserAction::begin("xhs").finish();
  expect_interruptible([] { BrowserAction::begin("x").finish(); });
}

TEST_F(Pacing, ThePauseIsKeptHoweverAnActionEnds) {
  const std::function<void(BrowserAction)> endings[] = {
      [](BrowserAction action) { action.finish(); },
      [](BrowserAction) {},
      [](BrowserAction action) { try_within(0s, [&] { action.finish(); }); },
  };
  for (const auto& end : endings) {
    BrowserAction first = BrowserAction::begin("linkedin");
    const Instant ended = Clock::now();
    end(std::move(first));
    const BrowserAction second = BrowserAction::begin("linkedin");
    EXPECT_GE(Clock::now() - ended, 3s);
  }
}

TEST_F(Pacing, AWaitingActionTakesTheSpeedInForceAtItsTurn) {
  BrowserAction first = BrowserAction::begin("x");
  Task second([] { return BrowserAction::begin("x").pauses(); });
  EXPECT_FALSE(try_within(2s, [&] { return second.get(); }));
  set_config_key("browser.action_speeds.x", "instant");
  first.finish();
  EXPECT_TRUE(second.get().is_instant());
}

TEST_F(Pacing, ABrokenSettingFailsTheActionAndHoldsNoTurn) {
  const Path settings = home() / ".vemra/config.json";
  write_file(settings, R"({"browser": {"action_speeds": {"x": "Slow"}}})");
  EXPECT_THAT(error_of([] { BrowserAction::begin("x").finish(); }), StartsWith("failed to parse ~/.vemra/config.json"));
  fs::remove(settings);
  BrowserAction::begin("x").finish();
}

}  // namespace
}  // namespace vemra::test

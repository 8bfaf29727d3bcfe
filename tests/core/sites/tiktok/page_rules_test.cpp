/*
 * Checks how a page state, given as JSON, is turned into a failure reason and whether that state
 * ends a wait.
 */
#include "sites/tiktok/page/runtime.h"
#include "support/expectations.h"

namespace vemra::tiktok {
namespace {

TEST(TikTokPageRules, NamesTheChallengeBeforeTheSignInAndEndsWaitsOnGatesAlone) {
  // A flag counts only as a JSON boolean: the text "true" is ignored and the stated reason is
  // used. That reason, search_unavailable, still ends the wait, while the navigation reasons do
  // not. A page in transition gives no reason at all.
  const struct {
    std::string_view state;
    std::optional<std::string_view> reason;
    bool terminal;
  } cases[] = {
      {R"({"challenge_required": true, "login_required": true})", "challenge_required", true},
      {R"({"login_required": true})", "login_required", true},
      {R"({"login_required": "true", "reason": "search_unavailable"})", "search_unavailable", true},
      {R"({"reason": "navigation_timeout"})", "navigation_timeout", false},
      {R"({"reason": "search_navigation_timeout"})", "search_navigation_timeout", false},
      {R"({"reason": "navigation_failed"})", "navigation_failed", false},
      {R"({"reason": "page_transition_in_progress"})", std::nullopt, false},
  };
  for (const auto& [state, reason, terminal] : cases) {
    EXPECT_EQ(state_failure_reason(parse_json(state)), reason) << state;
    EXPECT_EQ(state_terminal(parse_json(state)), terminal) << state;
  }
}

}  // namespace
}  // namespace vemra::tiktok

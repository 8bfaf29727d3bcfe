// Following an account from its profile header or from a hover card, against the fixture site in a real browser.
#include "site_fixture.h"
#include "sites/registry.h"

namespace vemra::test {
namespace {

// Runs the registered `follow` command on the test's tab by looking up its handler in the site
// registry, and returns the `data` part of the answer. The tests compare that answer with two
// independent records: the follows the fixture site received and the clicks it logged.
class XFollow : public XTab {
 protected:
  Json follow(const Json& input) {
    const NativeSiteAdapter row = *find_native_site_adapter("x");
    return std::ranges::find(row.commands, "follow", &SiteCommand::name)->handler(tab.page(), input, {})["data"];
  }
};

TEST_F(XFollow, FollowsFromTheProfileHeaderAndNeverFromASuggestion) {
  // The account is given once as an address with capitals and a further path, and once as a handle
  // with @. Both must lead to the same account, or the second call would not be recognised as a
  // repeat and would follow again.
  const Json first = follow({{"profile", "https://x.com/Slow_Pour/media"}});
  EXPECT_EQ(first["status"], "committed") << first;
  EXPECT_EQ(first["url"], "https://x.com/slow_pour");
  EXPECT_EQ(first["receipt"]["status"], "reconciled");
  const Json again = follow({{"profile", "@slow_pour"}});
  EXPECT_EQ(again["idempotent_replay"], true) << again;
  EXPECT_EQ(site.follows_received(), (std::map<std::string, int>{{"slow_pour", 1}}));
  // The click log can arrive after the command has answered, so the test waits for it before
  // comparing. The single entry names the header button, so neither a suggestion nor the repeat
  // was clicked.
  EXPECT_TRUE(eventually([&] { return !clicks().empty(); }));
  EXPECT_EQ(clicks(), std::vector<std::string>{"follow:header:slow_pour"});
  EXPECT_EQ(follow({{"profile", "coffee_lab"}})["status"], "already_present");
}

TEST_F(XFollow, FollowsFromAHoverCardThatClosesAfterwards) {
  visit("/home", "article");
  const Json followed = follow({{"profile", "slow_pour"}, {"hover", true}});
  EXPECT_EQ(followed["status"], "committed") << followed;
  EXPECT_EQ(followed["dismissed"], true);
  EXPECT_EQ(followed["hover"], true);
  EXPECT_EQ(site.follows_received(), (std::map<std::string, int>{{"slow_pour", 1}}));
  // The card must be gone from the page itself, not only reported as dismissed.
  EXPECT_EQ(call("hoverCardPresence")["count"], 0);

  const Json present = follow({{"profile", "bean_journal"}, {"hover", true}});
  EXPECT_EQ(present["status"], "already_present") << present;
  EXPECT_EQ(present["dismissed"], true);
  EXPECT_TRUE(eventually([&] { return !clicks().empty(); }));
  // The second account was already followed, so its card was opened and closed without a click,
  // and the log still holds only the first one.
  EXPECT_EQ(clicks(), std::vector<std::string>{"follow:card:slow_pour"});
}

TEST_F(XFollow, ARenamedControlOrAnotherAccountsProfileIsNeverClicked) {
  // In the first case the button cannot be recognised, and in the second the profile address leads
  // to another account. Both must end with a reason and no click, since a guess could follow the
  // wrong account.
  const struct {
    XSwitches switches;
    std::string reason;
  } cases[] = {
      {{.renamed_toggles = true}, "follow_button_not_found"},
      {{.profile_redirects = {{"slow_pour", "bean_journal"}}}, "wrong_profile"},
  };
  for (const auto& [switches, reason] : cases) {
    site.set(switches);
    const Json answer = follow({{"profile", "slow_pour"}, {"wait_seconds", 2}});
    EXPECT_EQ(answer["reason"], reason) << answer;
    EXPECT_EQ(answer["submit_click_count"], 0);
  }
  EXPECT_TRUE(site.follows_received().empty());
  EXPECT_TRUE(clicks().empty());
}

TEST_F(XFollow, AHoverFollowWhosePageLeavesXRightAfterTheClickFailsAndIsNeverClickedAgain) {
  site.set({.leaves_after_click = true});
  visit("/home", "article");
  // The click reaches the site before the page moves away, so the call fails although the follow
  // was counted. The caller cannot tell from the error that it worked, so a second call must find
  // out without clicking.
  EXPECT_THAT(error_of([&] {
                follow({{"profile", "slow_pour"}, {"hover", true}});
              }),
              HasSubstr("is outside site skill \"x\" domains"));
  EXPECT_EQ(site.follows_received(), (std::map<std::string, int>{{"slow_pour", 1}}));

  // Back on the timeline, the card shows what the site took, and the receipt is settled from it.
  site.set({});
  visit("/home", "article");
  const Json again = follow({{"profile", "slow_pour"}, {"hover", true}});
  EXPECT_EQ(again["status"], "reconciled") << again;
  EXPECT_EQ(again["submit_click_count"], 0);
  EXPECT_EQ(again["dismissed"], true);
  EXPECT_EQ(site.follows_received(), (std::map<std::string, int>{{"slow_pour", 1}}));
  EXPECT_TRUE(eventually([&] { return !clicks().empty(); }));
  // The one entry is the click from the first call, so the second call settled the matter by
  // reading the card alone.
  EXPECT_EQ(clicks(), std::vector<std::string>{"follow:card:slow_pour"});
}

}  // namespace
}  // namespace vemra::test

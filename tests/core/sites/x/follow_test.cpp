// Following an account from its profile header or from a hover card, against the fixture site in a real browser.
#include "site_fixture.h"
#include "sites/registry.h"

namespace vemra::test {
namespace {

class XFollow : public XTab {
 protected:
  Json follow(const Json& input) {
    const NativeSiteAdapter row = *find_native_site_adapter("x");
    return std::ranges::find(row.commands, "follow", &SiteCommand::name)->handler(tab.page(), input, {})["data"];
  }

  std::vector<std::string> clicks() {
    std::vector<std::string> clicks;
    for (const XInput& input : site.input()) {
      EXPECT_TRUE(input.trusted) << input.target;
      if (input.type == "click") clicks.push_back(input.target);
    }
    return clicks;
  }
};

TEST_F(XFollow, FollowsFromTheProfileHeaderAndNeverFromASuggestion) {
  const Json first = follow({{"profile", "https://x.com/Slow_Pour/media"}});
  EXPECT_EQ(first["status"], "committed") << first;
  EXPECT_EQ(first["url"], "https://x.com/slow_pour");
  EXPECT_EQ(first["receipt"]["status"], "reconciled");
  const Json again = follow({{"profile", "@slow_pour"}});
  EXPECT_EQ(again["idempotent_replay"], true) << again;
  EXPECT_EQ(site.follows_received(), (std::map<std::string, int>{{"slow_pour", 1}}));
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
  EXPECT_EQ(call("hoverCardPresence")["count"], 0);

  const Json present = follow({{"profile", "bean_journal"}, {"hover", true}});
  EXPECT_EQ(present["status"], "already_present") << present;
  EXPECT_EQ(present["dismissed"], true);
  EXPECT_TRUE(eventually([&] { return !clicks().empty(); }));
  EXPECT_EQ(clicks(), std::vector<std::string>{"follow:card:slow_pour"});
}

TEST_F(XFollow, ARenamedControlIsNotFoundAndNotClicked) {
  site.set({.renamed_toggles = true});
  EXPECT_EQ(follow({{"profile", "slow_pour"}})["reason"], "follow_button_not_found");
  EXPECT_TRUE(site.follows_received().empty());
}

}  // namespace
}  // namespace vemra::test

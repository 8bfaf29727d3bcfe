// Liking a post, against the fixture site in a real browser: one trusted click under a receipt, and never two.
#include "agent/tool/context.h"
#include "site_fixture.h"
#include "sites/registry.h"

namespace vemra::test {
namespace {

const std::string POST = "1800000000000000002";
const std::string ADDRESS = "https://twitter.com/bean_journal/status/" + POST;

// Each test runs the registered command on the fixture's tab and judges it from two sides: the
// JSON it answers, and the likes the site itself recorded. An answer alone could not show that the
// site counted nothing more.
class XLike : public XTab {
 protected:
  // Finds the command by name in the registry's row for x and calls its handler directly. Both
  // lookups are dereferenced at once, so the site and the command must be registered. Only the
  // answer's "data" part is returned, and the tests' keys are relative to it.
  Json like(const Json& input) {
    const NativeSiteAdapter row = *find_native_site_adapter("x");
    const SiteCommand& command = *std::ranges::find(row.commands, "like", &SiteCommand::name);
    return command.handler(tab.page(), input, {})["data"];
  }

  // Keeps the targets of clicks in the order recorded. Other kinds of input are left out of the
  // list but still checked, so one untrusted event of any type fails the test that calls this.
  std::vector<std::string> like_clicks() {
    std::vector<std::string> clicks;
    for (const SiteInput& input : site.input()) {
      EXPECT_TRUE(input.trusted) << input.target;
      if (input.type == "click") clicks.push_back(input.target);
    }
    return clicks;
  }
};

TEST_F(XLike, LikesOnceAndAnswersARepeatFromTheReceipt) {
  const Json first = like({{"post", ADDRESS}});
  EXPECT_EQ(first["status"], "committed") << first;
  EXPECT_EQ(first["receipt"]["status"], "reconciled");
  EXPECT_EQ(first["url"], "https://x.com/i/status/" + POST);
  EXPECT_EQ(first["submit_click_count"], 1);

  // The bare id this time, not the address: a replay shows that both forms lead to the same
  // receipt.
  const Json again = like({{"post", POST}});
  EXPECT_EQ(again["idempotent_replay"], true) << again;
  EXPECT_EQ(again["submit_click_count"], 0);
  EXPECT_EQ(site.likes_received(), (std::map<std::string, int>{{POST, 1}}));
  // The record of the click is waited for, since it need not be there when the command returns.
  EXPECT_TRUE(eventually([&] { return like_clicks().size() == 1; }));
  EXPECT_EQ(like_clicks(), std::vector<std::string>{"like:" + POST});
}

TEST_F(XLike, APostLikedAlreadyIsNotClicked) {
  site.edit([](XContent& content) { std::ranges::find(content.posts, POST, &XPost::id)->liked = true; });
  const Json answer = like({{"post", POST}});
  EXPECT_EQ(answer["status"], "already_present") << answer;
  EXPECT_TRUE(site.likes_received().empty());
}

TEST_F(XLike, LikesAPostThatQuotesAnotherAndNeverTheQuotedOne) {
  const std::string quoting = "1900000000000000050";
  site.edit([&](XContent& content) {
    content.posts.insert(content.posts.begin(), {.id = quoting,
                                                 .author = "coffee_lab",
                                                 .text = "Look at this one",
                                                 .published_at = "2026-12-02T08:00:00.000Z",
                                                 .quotes = POST});
  });
  const Json answer = like({{"post", quoting}});
  EXPECT_EQ(answer["status"], "committed") << answer;
  // The whole map is compared, so a like of the quoted post, alone or beside the right one, fails
  // here.
  EXPECT_EQ(site.likes_received(), (std::map<std::string, int>{{quoting, 1}}));
  EXPECT_TRUE(eventually([&] { return !like_clicks().empty(); }));
  EXPECT_EQ(like_clicks(), std::vector<std::string>{"like:" + quoting});
}

TEST_F(XLike, ALikeThatTheSiteNeverShowsIsUnknownUntilItDoes) {
  site.set({.likes_never_show = true});
  // The like will never show in this page, so one second keeps the wait for it short.
  const Json unknown = like({{"post", POST}, {"wait_seconds", 1}});
  EXPECT_EQ(unknown["status"], "commit_unknown") << unknown;
  EXPECT_EQ(unknown["ok"], false);

  // Loaded again, the page shows what the site took.
  const Json reconciled = like({{"post", POST}, {"wait_seconds", 1}});
  EXPECT_EQ(reconciled["status"], "reconciled") << reconciled;
  EXPECT_EQ(reconciled["submit_click_count"], 0);
  // This total covers both calls: the first sent the one like and the second added none.
  EXPECT_EQ(site.likes_received(), (std::map<std::string, int>{{POST, 1}}));
}

TEST_F(XLike, ASignInWallOrARateLimitStopsItBeforeAnyReceipt) {
  const struct {
    XSwitches switches;
    std::string reason;
  } cases[] = {
      {{.signed_in = false}, "login_required"},
      {{.rate_limited = true}, "rate_limited"},
  };
  for (const auto& [switches, reason] : cases) {
    site.set(switches);
    const Json answer = like({{"post", POST}});
    EXPECT_EQ(answer["reason"], reason) << answer;
    EXPECT_EQ(answer["submit_click_count"], 0);
  }
  // Looked at after both cases, so neither of them left a stored action behind.
  EXPECT_FALSE(exists(home() / ".vemra" / "actions"));
  EXPECT_TRUE(site.likes_received().empty());
}

TEST_F(XLike, AControlThatIsRenamedOrCoveredIsNeverClicked) {
  const struct {
    XSwitches switches;
    std::string reason;
  } cases[] = {
      {{.renamed_toggles = true}, "like_button_not_found"},
      {{.covered_likes = true}, "like_button_obscured"},
  };
  for (const auto& [switches, reason] : cases) {
    site.set(switches);
    const Json answer = like({{"post", POST}});
    EXPECT_EQ(answer["reason"], reason) << answer;
    EXPECT_EQ(answer["submit_click_count"], 0);
  }
  // The count of likes alone would miss a click that sent none, so the recorded clicks are checked
  // as well.
  EXPECT_TRUE(site.likes_received().empty());
  EXPECT_TRUE(like_clicks().empty());
}

}  // namespace
}  // namespace vemra::test

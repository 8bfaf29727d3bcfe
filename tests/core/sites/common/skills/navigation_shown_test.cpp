// What the model is shown of a site's skill once it has gone to the site.
#include <ranges>

#include "sites/common/skills/learning_tools.h"
#include "sites/common/skills/store.h"
#include "support/agent/test_agent.h"
#include "support/dy/douyin_site.h"
#include "support/expectations.h"
#include "support/github/github_site.h"
#include "support/instagram/instagram_site.h"
#include "support/linkedin/linkedin_site.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/tiktok/tiktok_site.h"
#include "support/weixin/weixin_site.h"
#include "support/x/x_site.h"
#include "support/xhs/xhs_site.h"

namespace vemra::test {
namespace {

using testing::ElementsAreArray;

// A page of each site that has a skill package, where a model would start.
const std::map<std::string, std::string> START_PAGES = {
    {"dy", "https://www.douyin.com/search/%E5%92%96%E5%95%A1?type=general"},
    {"github", "https://github.com/trending"},
    {"instagram", "https://www.instagram.com/explore/search/keyword/?q=coffee"},
    {"linkedin", "https://www.linkedin.com/search/results/people/?keywords=data%20analyst"},
    {"tiktok", "https://www.tiktok.com/search?q=cats"},
    {"weixin", "https://weixin.sogou.com/weixin?type=2&query=%E5%92%96%E5%95%A1&page=1"},
    {"x", "https://x.com/home"},
    {"xhs", "https://www.xiaohongshu.com/explore"},
};

// Returns the keys in the object's own iteration order, so comparing two results with
// ElementsAreArray checks that order as well as the names.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Runs an agent against the fixture sites on one shared server. The agent, its scripted model and
// the tab live for the whole test, so state such as the model's call count carries over from one
// site to the next.
struct SiteSkillShown : testing::Test {
  // The browser tools of a skill as seen in the model's request after `navigate_site` to its site, or what it was shown
  // instead.
  Json shown_after_navigating(const std::string& site, const std::string& url) {
    // The tools are scoped to this one site on each call, replacing those of the site before.
    agent.tools = scoped_site_learning_tools(tab.page(), {site});
    agent.options.run_dir = home() / "runs" / site;
    // Counted before the run because the model is shared by all sites. The request meant here is
    // the one that carries the result of `navigate_site`, not the one that asks for it.
    const size_t call = agent.model.call_count() + 1;
    agent.model.script({call_tool("navigate_site", {{"url", url}}), say("Done.")});
    EXPECT_EQ(agent.run().final_text, "Done.");

    const std::string result = agent.model.await_call(call).last_result();
    const auto contexts = try_parse_json(result);
    // A result that is no JSON goes back as a string, which the caller's is_object check then
    // rejects and prints.
    if (!contexts) return result;
    for (const Json& skill : (*contexts)["skills"])
      if (skill["id"] == site) return skill["browserTools"];
    return result;
  }

  // Declared first so that it outlives the sites, the agent and the tab, which are built on it and
  // destroyed before it.
  TlsServer server;
  DouyinSite douyin{server};
  GithubSite github{server};
  InstagramSite instagram{server};
  LinkedInSite linkedin{server};
  TikTokSite tiktok{server};
  WeixinSite weixin{server};
  XSite x{server};
  XhsSite xhs{server};
  TestAgent agent{server};
  TestTab tab{server};
};

// Compares each skill's manifest as stored with what the model is shown after a scripted
// navigation to that site.
TEST_F(SiteSkillShown, NavigatingToASiteShowsTheModelEveryBrowserToolThatItsSkillDeclares) {
  const std::vector<LoadedSiteSkill> skills = available_site_skills();
  std::vector<std::string> sites;
  for (const LoadedSiteSkill& skill : skills) sites.push_back(skill.manifest->id);
  const auto with_pages = START_PAGES | std::views::keys;
  // A map iterates in key order, so the skills must also come sorted by id. This is an ASSERT
  // because START_PAGES.at below throws for a site without a page.
  ASSERT_THAT(sites, ElementsAreArray(with_pages.begin(), with_pages.end()));

  for (const LoadedSiteSkill& skill : skills) {
    const std::string& site = skill.manifest->id;
    SCOPED_TRACE(site);
    // Read from the manifest file itself, so the expectation doesn't pass through the parsed form
    // in `skill.manifest`.
    const Json declared = parse_json(skill.read_resource("manifest.json"))["browserTools"];
    const Json shown = shown_after_navigating(site, START_PAGES.at(site));
    ASSERT_TRUE(shown.is_object()) << to_json_text(shown).substr(0, 2000);
    EXPECT_THAT(keys_of(shown), ElementsAreArray(keys_of(declared)));
    // The empty object as default turns a tool that isn't shown into a null `args` and a failed
    // comparison, named by its key, instead of an exception.
    for (const auto& tool : declared.items())
      EXPECT_EQ(shown.value(tool.key(), Json::object())["args"], tool.value()["args"]) << tool.key();
  }
}

}  // namespace
}  // namespace vemra::test

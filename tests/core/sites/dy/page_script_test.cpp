// The page script, in a real browser against the fixture site.
#include "sites/common/page/site_page.h"
#include "sites/dy/entities/records.h"
#include "support/dy/douyin_site.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"

namespace vemra::test {
namespace {

using namespace dy;

// Loads fixture pages in a real tab and calls the page script's functions by name. Pages fill in
// over time, so the tests poll for a condition instead of reading once.
class DouyinPageScript : public testing::Test {
 protected:
  // Opens `url` and reads `callable` until `ready` holds for what it gives.
  Json visit(const std::string& url, std::string_view callable, const std::function<bool(const Json&)>& ready,
             const Json& arguments = {}) {
    tab.page()->navigate(url);
    Json reading;
    // Each poll stores its reading before testing it, so the value returned is the one that
    // satisfied `ready`. On a timeout the expectation fails and prints the last reading.
    EXPECT_TRUE(eventually([&] { return ready(reading = script.run_script(callable, arguments)); })) << reading;
    return reading;
  }

  // Waits twice, because the state can be ok before the detail carries an audio address, and the
  // tests compare the streams.
  Json work_detail(size_t index) {
    visit(site.work(index).url(), "videoState", [](const Json& state) { return is_ok(state); });
    Json detail;
    EXPECT_TRUE(eventually([&] {
      detail = script.expect_object("videoDetail");
      return !text_at(member(detail, "video"), "audio_url").empty();
    })) << detail;
    return detail;
  }

  TlsServer server;
  DouyinSite site{server};
  TestTab tab{server};
  SitePage script{"dy", *tab.page()};
};

TEST_F(DouyinPageScript, ReadsResultCardsAndLeavesLiveRoomsOut) {
  // The first cards must be there before scrolling starts; the rest of the grid loads as it is
  // scrolled.
  visit("https://www.douyin.com/search/%E5%92%96%E5%95%A1?type=general", "videoCards",
        [](const Json& cards) { return cards.size() >= 8; });
  Json cards;
  // Every poll scrolls once more and reads again. The limit of 30 caps the reading, so the size
  // can settle on exactly 30.
  ASSERT_TRUE(eventually([&] {
    script.run_script("scrollFeed");
    return (cards = script.run_script("videoCards", {{"limit", 30}})).size() == 30;
  })) << cards.size();
  // read_video_cards drops cards that don't read, so a size of 30 also shows that every raw card
  // was well formed.
  const Json read = read_video_cards(cards);
  ASSERT_EQ(read.size(), 30u);
  for (size_t index = 0; index < read.size(); ++index) {
    const Json& card = read[index];
    EXPECT_EQ(card["position"], index);
    EXPECT_THAT(card["title"].get<std::string>(), StartsWith("咖啡视频 ")) << card;
    EXPECT_THAT(card["author_id"].get<std::string>(), StartsWith("MS4wSearch")) << card;
    EXPECT_EQ(card["url"], "https://www.douyin.com/video/" + card["video_id"].get<std::string>());
    EXPECT_EQ(card["duration_seconds"], 15);
    EXPECT_THAT(card["cover_url"].get<std::string>(), StartsWith("https://p3-pc.douyinpic.com/obj/"));
  }
  EXPECT_EQ(read[0]["likes"], "100");
  EXPECT_EQ(read[0]["author"], "作者0");
}

// The page is read under two browser time zones and must give the same time. 01:30 on 10 March at
// +08:00 is 09:30 on 9 March in Los Angeles, so use of the browser's zone would change even the
// date.
TEST_F(DouyinPageScript, ReadsAWorkWithItsStreamsCreatorAndPublicationInBeijingTime) {
  for (const std::string_view zone : {"Asia/Shanghai", "America/Los_Angeles"}) {
    tab.page()->execute("Emulation.setTimezoneOverride", {{"timezoneId", zone}});
    const Json detail = work_detail(0);
    const DouyinWork work = site.work(0);
    EXPECT_EQ(detail["video_id"], work.id);
    EXPECT_EQ(detail["created_at"], "2024-03-10T01:30:00+08:00") << zone;
    EXPECT_EQ(detail["author_id"], "MS4wCreatorA");
    EXPECT_EQ(detail["author"], "咖啡师阿明");
    EXPECT_EQ(detail["hashtags"], Json::array({"咖啡", "手冲"}));
    EXPECT_EQ(detail["likes"], "1.2万");
    EXPECT_EQ(detail["comments_count"], "12");
    // A count can read as an empty string, which is not the same as zero.
    EXPECT_EQ(detail["favorites"], "");
    EXPECT_EQ(detail["cover_url"], fmt::format("https://p3-pc.douyinpic.com/obj/{}.jpeg", work.id));
    EXPECT_EQ(detail["video"]["resolved_url"], fmt::format("https://v26-web.douyinvod.com{}", work.video_path()));
    EXPECT_EQ(detail["video"]["audio_url"], fmt::format("https://v26-web.douyinvod.com{}", work.audio_path()));
    // The raw detail must also pass the strict record reader, which throws on a value of the wrong
    // kind.
    EXPECT_NO_THROW(read_record(detail, dy::VIDEO));
  }
}

TEST_F(DouyinPageScript, UnfoldsRepliesAndNestsThemUnderTheirComment) {
  work_detail(0);
  Json scrolled;
  // Scrolls until one call reports that it pressed a control for replies. That call must not claim
  // to be at the end, as the replies are still to come.
  ASSERT_TRUE(eventually([&] { return (scrolled = script.expect_object("scrollComments"))["clicked"] == 1; }))
      << scrolled;
  EXPECT_FALSE(scrolled["at_end"]);
  Json comments;
  // The replies arrive some time after the click. The size is tested first, so that index 1 exists
  // when it is read.
  ASSERT_TRUE(eventually([&] {
    comments = script.run_script("comments", {{"limit", 20}});
    return comments.size() >= 5 && !comments[1]["replies"].empty();
  })) << comments;
  EXPECT_EQ(comments[0]["text"], "第1条评论：拍得真好");
  EXPECT_EQ(comments[0]["author_id"], "MS4wCommenter0");
  EXPECT_EQ(comments[0]["time"], "1天前·北京");
  EXPECT_EQ(comments[1]["replies"].size(), 2u);
  EXPECT_EQ(comments[1]["replies"][0]["text"], "回复1：谢谢");
  // The limit counts top-level comments.
  EXPECT_EQ(script.run_script("comments", {{"limit", 1}}).size(), 1u);
}

TEST_F(DouyinPageScript, ReadsACreatorsHeaderWholeBioAndGrid) {
  const DouyinCreator creator = site.creator(0);
  // Waits for the grid, the part of the profile that this test needs last, before reading the
  // header and the cards together.
  visit(creator.url(), "authorProfile", [](const Json& profile) { return !array_at(profile, "video_cards").empty(); },
        {{"limit", 12}});
  // Goes through the same two steps as a tool's result: the record reader, then the form in which
  // a profile is written.
  const Json profile = written_author_profile(read_record(script.run_script("authorProfile"), dy::AUTHOR_PROFILE));
  EXPECT_EQ(profile["display_name"], "咖啡师阿明");
  EXPECT_EQ(profile["handle"], "coffee_ming");
  // Compared with the creator's full text, so a bio that is cut short fails.
  EXPECT_EQ(profile["bio"], creator.bio);
  EXPECT_EQ(profile["gender"], "female");
  EXPECT_EQ(profile["age"], "36");
  EXPECT_EQ(profile["ip_location"], "上海");
  EXPECT_EQ(profile["followers"], "12.3万");
  EXPECT_EQ(profile["following"], "88");
  EXPECT_EQ(profile["likes"], "45.6万");
  EXPECT_EQ(profile["video_count"], "30");
  EXPECT_EQ(profile["avatar_url"], "https://p3-pc.douyinpic.com/obj/MS4wCreatorA.jpeg");
  EXPECT_EQ(profile["video_cards"][0]["author_id"], "MS4wCreatorA");
  EXPECT_EQ(profile["video_cards"][0]["author"], "咖啡师阿明");
}

TEST_F(DouyinPageScript, ReportsARefusedWorksListAndPressesItsRefreshControl) {
  // One refusal only, so that the request made by the refresh control is answered.
  site.set({.refused_works_lists = 1});
  const Json state = visit(site.creator(0).url(), "authorState",
                           [](const Json& state) { return !text_at(state, "posts_error").empty(); });
  EXPECT_EQ(state["posts_error"], "服务异常，请稍后重试刷新");
  EXPECT_EQ(script.expect_object("refreshAuthorPosts"), Json({{"ok", true}}));
  EXPECT_TRUE(eventually([&] { return !array_at(script.expect_object("authorProfile"), "video_cards").empty(); }));
  // Once the list has loaded the control is gone, and pressing it again is reported as an error,
  // not as success.
  EXPECT_EQ(script.expect_object("refreshAuthorPosts")["error"], "refresh_control_not_found");
}

// Each case must raise its own flag and leave the other gates down. The last case uses the default
// switches, so there all three gates must be false.
TEST_F(DouyinPageScript, ReportsTheGatesOfThePage) {
  const struct {
    DouyinSwitches switches;
    std::string_view flag;
  } cases[] = {
      {{.login_wall = true}, "login_required"},
      {{.verification = true}, "challenge_required"},
      {{.blank = true}, "blank_or_throttled"},
      {{}, "signed_in"},
  };
  for (const auto& [switches, flag] : cases) {
    // The value replaces all switches, and fields not named take their defaults, so no gate
    // carries over from the previous case.
    site.set(switches);
    const Json state =
        visit("https://www.douyin.com/", "pageState", [&](const Json& state) { return is_true_at(state, flag); });
    for (const std::string_view other : {"login_required", "challenge_required", "blank_or_throttled"}) {
      if (other != flag) {
        EXPECT_FALSE(state[other]) << flag << " " << other;
      }
    }
  }
}

TEST_F(DouyinPageScript, WritesTheSearchBoxAsThePageSeesTyping) {
  const Json state = visit("https://www.douyin.com/", "searchInput", [](const Json& found) { return is_ok(found); });
  // Coordinates above zero show that the box and the button have a place on the page that can be
  // clicked.
  EXPECT_GT(state["input"]["x"], 0);
  EXPECT_GT(state["submit"]["y"], 0);
  // The query is trimmed before it is written.
  const Json written = script.expect_object("setSearchInput", {{"query", " 猫咪 "}});
  EXPECT_EQ(written["value"], "猫咪");
  EXPECT_EQ(script.expect_object("selectSearchInput")["value"], "猫咪");
  // Writing into the box submits nothing, so the address doesn't hold the query yet.
  EXPECT_FALSE(script.expect_object("searchState", Json::object())["query_in_url"]);
  site.set({.verification = true});
  // The challenge page must have arrived first, otherwise the script could still find the box of
  // the page before.
  visit("https://www.douyin.com/", "pageState",
        [](const Json& state) { return is_true_at(state, "challenge_required"); });
  EXPECT_EQ(script.expect_object("setSearchInput", {{"query", "x"}})["error"], "search_input_not_found");
}

}  // namespace
}  // namespace vemra::test

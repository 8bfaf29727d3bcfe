// The page steps, in a real browser against the fixture site.
#include "media/processor.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/entities/author_profile.h"
#include "sites/xhs/page/albums.h"
#include "sites/xhs/page/comments.h"
#include "sites/xhs/page/note_reader.h"
#include "sites/xhs/page/search.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "util/files.h"

namespace vemra::test {
namespace {

using namespace xhs;

// Reached only on a very busy machine.
constexpr Duration PATIENCE = 30s;

class XhsPage : public testing::Test {
 protected:
  void show_results() { ASSERT_TRUE(is_ok(search_notes(runtime, "咖啡"))); }

  void visit(const std::string& url, std::string_view selector) {
    tab.page()->navigate(url);
    const std::string probe = fmt::format("document.querySelector('{}') !== null", selector);
    ASSERT_TRUE(eventually([&] { return tab.page()->evaluate_json(probe) == true; }));
  }

  Json read(size_t index, ReadNoteOptions options = {}) {
    return read_note_with_options(runtime, {.note_id = site.note(index).id}, std::move(options), PATIENCE);
  }

  void expect_trusted_clicks(const std::vector<std::string>& expected) {
    std::vector<std::string> clicks;
    EXPECT_TRUE(eventually([&] {
      clicks.clear();
      for (const SiteInput& input : site.input()) {
        if (input.type == "click") clicks.push_back(input.target);
      }
      return clicks.size() >= expected.size();
    }));
    EXPECT_EQ(clicks, expected);
    for (const SiteInput& input : site.input()) EXPECT_TRUE(input.trusted) << input.target;
  }

  TlsServer server;
  XhsSite site{server};
  TestTab tab{server};
  MediaProcessor media{home() / "media"};
  XhsPageRuntime runtime{*tab.page(), &media};
};

TEST_F(XhsPage, SearchesFiltersAndScrollsWithTrustedInput) {
  const Json filters = {{"sort", "最新"}, {"note_type", "图文"}};
  const Json result = search_notes(runtime, " 咖啡 ", {.limit = 25, .filters = filters});

  ASSERT_TRUE(is_ok(result)) << result;
  EXPECT_EQ(result["submit"]["strategy"], "click_input_type_enter");
  EXPECT_EQ(result["filters"]["filters"]["groups"][0]["active"], "最新") << result["filters"];
  EXPECT_EQ(result["count"], 25);
  EXPECT_EQ(result["cards"][0]["link"], site.note(59).url());
  EXPECT_EQ(result["cards"][24]["title"], "咖啡笔记 35");
  expect_trusted_clicks({"search-input", "filter:最新", "filter:图文", "filter-close"});
}

TEST_F(XhsPage, ClicksTheButtonWhenEnterIsIgnored) {
  site.set({.search_submit = SearchSubmit::IgnoresEnter});
  EXPECT_EQ(search_notes(runtime, "咖啡")["submit"]["strategy"], "click_refreshed_search_button");
}

TEST_F(XhsPage, LeavesTheAiAnswerForTheResultsOfAQueryThatSoundsLikeABlock) {
  site.set({.search_submit = SearchSubmit::LandsOnAiAnswer});
  const Json result = search_notes(runtime, "captcha rate-limit");
  EXPECT_EQ(result["submit"]["strategy"], "direct_search_result_navigation");
  EXPECT_EQ(result["count"], 20);
}

TEST_F(XhsPage, ReportsAMissingFilterAndStillGivesCards) {
  site.set({.missing_filter_group = "位置距离"});
  const Json result = search_notes(runtime, "咖啡", {.filters = Json{{"distance", "同城"}}, .wait = PATIENCE});
  EXPECT_EQ(result["filters"]["error"], "filter_option_not_found");
  EXPECT_EQ(result["filters"]["group"], "distance");
  EXPECT_EQ(result["count"], 20);
}

TEST_F(XhsPage, SendsALookalikeAddressHomeAndStopsAtTheSignInWall) {
  server.serve("other.test", [](const Request&, Response& response) { response.send_html("elsewhere"); });
  tab.page()->navigate("https://other.test/?from=www.xiaohongshu.com");
  EXPECT_THAT(error_of([&] { runtime.detect_state(); }), StartsWith("Current page is not Xiaohongshu: https://other"));

  site.set({.signed_in = false});
  EXPECT_EQ(search_notes(runtime, "咖啡")["reason"], "login_required");
  EXPECT_EQ(list_favorite_albums(runtime)["reason"], "login_required");
  site.set({});
  EXPECT_TRUE(eventually([&] { return runtime.is_logged_in(); }));
}

TEST_F(XhsPage, ReadsANoteWithItsPicturesAndComments) {
  show_results();
  const Json result = read(0, {.download_media = true});
  ASSERT_TRUE(is_ok(result)) << result;
  const Json& note = result["entity"];
  EXPECT_EQ(note["url"], site.note(0).url());
  EXPECT_EQ(note["content"], site.note(0).body);
  EXPECT_EQ(note["author_id"], XHS_AUTHOR.id);
  EXPECT_EQ(note["likes"], "1.2万");
  EXPECT_EQ(note["hashtags"], Json::array({"#咖啡"}));
  ASSERT_EQ(note["images"].size(), 2);
  EXPECT_NE(read_file(text_at(note["images"][0], "local_path")), read_file(text_at(note["images"][1], "local_path")));

  const Json loaded = load_comments(runtime, 5, PATIENCE);
  EXPECT_EQ(loaded["stop_reason"], "budget_reached");
  EXPECT_EQ(loaded["returned_total"], 5);
  const Json& hottest = loaded["comments"][0];
  EXPECT_EQ(hottest["reply_count"], 3);
  EXPECT_EQ(hottest["is_author_reply"], false);
  EXPECT_EQ(hottest["sub_comments"][0]["is_author_reply"], true);

  EXPECT_TRUE(extract_note_with_options(runtime, {}, PATIENCE).stale_warning);
  EXPECT_EQ(close_note(runtime, PATIENCE)["strategy"], "escape");
  EXPECT_EQ(close_note(runtime, PATIENCE)["strategy"], "already_closed");
}

TEST_F(XhsPage, DownloadsAVideoAndLendsItToNoOtherNote) {
  site.edit_note(0, [](SiteNote& note) { note.video = SiteVideo::Served; });
  site.set({.ignores_escape = true, .state_lacks_open_note = true});
  show_results();
  const Json video = read(0, {.download_media = true})["entity"]["video"];
  EXPECT_EQ(read_file(text_at(video, "local_path")), site.video_bytes());
  EXPECT_TRUE(fs::exists(text_at(video, "poster_local_path")));
  EXPECT_EQ(close_note(runtime, 1s)["strategy"], "close_button");

  const Json other = read(1)["entity"];
  EXPECT_EQ(other["type"], "image");
  EXPECT_THAT(text_at(other["images"][0], "url"), HasSubstr(site.note(1).id));
  EXPECT_EQ(other["published"]["source"], "note_id");
}

TEST_F(XhsPage, NeverPassesOffAnotherNoteAsTheWantedOne) {
  site.set({.card_opens = {{site.note(1).id, site.note(2).id}}});
  show_results();
  const Json result = read(1);
  EXPECT_FALSE(is_ok(result));
  EXPECT_EQ(result["error"], fmt::format("stale_note: expected {}, got {}", site.note(1).id, site.note(2).id));
  EXPECT_EQ(result["perf"]["open_stale_retries"], 2);
}

TEST_F(XhsPage, NamesTheBlockThatKeepsANoteFromOpening) {
  for (const auto& [block, reason] :
       {std::pair{SiteBlock::RateLimit, "rate_limited"}, {SiteBlock::SecurityCheck, "security_verification"}}) {
    site.set({.block_after_notes = 0, .block = block});
    tab.page()->navigate("about:blank");
    show_results();
    const Json result = read_note_with_options(runtime, {.index = 0}, {}, 6s);
    EXPECT_EQ(result["reason"], reason) << result;
    EXPECT_EQ(result.contains("recovery_tool"), block == SiteBlock::RateLimit);
    EXPECT_TRUE(result.contains("page_ocr_error"));
    EXPECT_EQ(search_notes(runtime, "咖啡")["reason"], reason);
  }
}

TEST_F(XhsPage, GivesTheSamePublicationTimeInEveryTimeZone) {
  for (const auto& [zone, label] :
       {std::pair{"Asia/Shanghai", "2024-03-28 上海"}, {"America/Los_Angeles", "2024-03-27 上海"}}) {
    tab.page()->execute("Emulation.setTimezoneOverride", {{"timezoneId", zone}});
    visit(site.note(0).url(), "#noteContainer");
    const Json note = runtime.expect_object("note");
    EXPECT_EQ(note["published"]["label"], label);
    EXPECT_EQ(note["published"]["at"], "2024-03-28T09:30:00+08:00");
    EXPECT_EQ(note["date"], "2024-03-28");
  }
}

TEST_F(XhsPage, ScrollsThroughPagedCommentsToTheirEnd) {
  site.edit_note(0, [](SiteNote& note) {
    for (int number = 0; number < 12; ++number)
      note.comments.push_back(
          {.id = fmt::format("x{}", number), .user = XHS_VIEWER, .text = fmt::format("评论 {}", number)});
    note.comments.back().likes = "1.2亿";
  });
  visit(site.note(0).url(), ".parent-comment");
  const Json loaded = load_comments(runtime, 0, PATIENCE);
  EXPECT_EQ(loaded["stop_reason"], "exhausted");
  EXPECT_EQ(loaded["loaded_total"], 18);
  EXPECT_EQ(loaded["comments"][0]["like_count"], 120'000'000);
}

TEST_F(XhsPage, ChecksTheCommentEditorAndRefusesEveryAmbiguity) {
  site.edit_note(0, [](SiteNote& note) {
    note.comments = {{"c1", XHS_VIEWER, "好喝"}, {"c2", XHS_VIEWER, "好喝"}, {"c3", XHS_AUTHOR, "好喝"}};
  });
  visit(site.note(0).url(), ".parent-comment");
  const Json note = {{"note_id", site.note(0).id}};
  const auto add = [&](std::string_view markup) {
    tab.page()->evaluate_json(
        fmt::format("document.querySelector('.engage-bar').insertAdjacentHTML('beforeend', '{}')", markup));
  };
  const auto status = [&](std::string_view callable) { return runtime.expect_object(callable, note)["status"]; };

  EXPECT_EQ(runtime.expect_object("commentEditorTarget", Json{{"note_id", site.note(1).id}})["status"], "wrong_note");
  EXPECT_EQ(status("commentEditorTarget"), "comment_editor_not_found");
  add(R"(<textarea cols="6" placeholder="说点什么">😀</textarea><button>发送</button>)");
  EXPECT_EQ(status("commentEditorTarget"), "comment_editor_ready");
  EXPECT_EQ(runtime.expect_object("commentDraftState", note)["value"], "😀");
  EXPECT_EQ(status("commentSubmitTarget"), "comment_submit_ready");
  add("<button>发布</button>");
  EXPECT_EQ(status("commentSubmitTarget"), "ambiguous_comment_submit");

  const Json rendered =
      runtime.expect_object("renderedCommentState", Json{{"note_id", site.note(0).id}, {"text", "好喝"}});
  EXPECT_EQ(rendered["ids"], Json::array({"c1", "c2"}));
  EXPECT_EQ(rendered["total_exact_count"], 3);
}

TEST_F(XhsPage, ReadsAProfileAndTheTokensOfItsCards) {
  visit(xhs_url("/user/profile/" + XHS_AUTHOR.id), ".note-item");
  EXPECT_EQ(runtime.detect_state()["state"], "profile_page");
  const auto profile =
      parse_author_profile(runtime.expect_object("profileInfo"), parse_cards(runtime.expect_array("profileCards")));
  EXPECT_EQ(profile.display_name, XHS_AUTHOR.name);
  EXPECT_EQ(profile.xhs_id, "hill_02");
  EXPECT_EQ(profile.verification, "企业认证");
  EXPECT_EQ(profile.gender, "female");
  EXPECT_EQ(profile.followers, "3.4万");
  EXPECT_EQ(profile.likes_and_collections, "1.2亿");
  EXPECT_THAT(profile.avatar_url, EndsWith(XHS_AUTHOR.id));
  ASSERT_EQ(profile.notes.size(), 20);
  EXPECT_EQ(profile.notes[3].xsec_token, site.note(3).token);
}

TEST_F(XhsPage, ReachesAnAlbumByClicksAlone) {
  const Json result = collect_favorite_album(runtime, "咖啡地图", std::nullopt);
  ASSERT_FALSE(result.contains("ok")) << result;
  EXPECT_EQ(result["album"]["declared_count"], "25");
  EXPECT_EQ(result["notes"].size(), 25);
  EXPECT_EQ(result["has_more"], false);
  EXPECT_THAT(text_at(result["notes"][24], "link"), EndsWith("ABtoken24%3D&xsec_source=pc_board"));
  EXPECT_THAT(site.loaded_pages(), ElementsAre("/explore"));
  expect_trusted_clicks({"me", "tab:收藏", "tab:专辑", "album:b1"});
}

TEST_F(XhsPage, AnswersAWrongAlbumNameWithThoseThatExist) {
  EXPECT_EQ(error_of([&] { collect_favorite_album(runtime, "　", 5); }), "album name is required");
  const Json result = collect_favorite_album(runtime, "美食", 5);
  EXPECT_EQ(result["reason"], "album_not_found");
  ASSERT_EQ(result["albums"].size(), 3);
  EXPECT_EQ(result["albums"][1], (Json{{"board_id", "b2"}, {"name", "旅行"}, {"note_count", "3"}}));
}

}  // namespace
}  // namespace vemra::test

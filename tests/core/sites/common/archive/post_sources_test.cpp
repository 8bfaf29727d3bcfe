/*
 * Checks how raw results of site tools become archive records and video previews.
 * records_for_site_tool knows which tools of which site deliver posts and skips entries that are
 * incomplete, while parse_metric turns the counts shown on a page into numbers.
 * preview_video_notes picks playable addresses from the same results, numbered to match the
 * record's videos, and preview_video_url_allowed limits them to the site's own media hosts.
 */
#include "sites/common/archive/post_sources.h"

#include "sites/common/archive/post_record.h"
#include "sites/common/archive/video_urls.h"
#include "support/expectations.h"
#include "util/digest.h"

namespace vemra::test {
namespace {

// at(0) throws on an empty list, so a missing record ends the test with an error instead of an
// invalid read.
Json only_record(std::string_view site, std::string_view tool, std::string_view result) {
  const auto records = records_for_site_tool(site, tool, parse_json(result));
  EXPECT_EQ(records.size(), 1);
  return records.at(0);
}

TEST(ParseMetric, ReadsCountsAsSitesShowThem) {
  // A letter is a unit only when it stands alone: "3k likes" is 3000, but the K of "3 Kommentare"
  // and the b of "4 bình luận" begin words. 万 multiplies by 10,000 and 亿 by 100,000,000. The w in
  // "1.2w" is no unit, so 1.2 is rounded to 1, as 2.5 is to 3.
  const struct {
    std::string_view text;
    // No value means that the text holds no readable number, which is different from zero. A count
    // too large for 64 bits stops at the maximum instead of wrapping round.
    std::optional<uint64_t> count;
  } cases[] = {
      {"1,234", 1234},
      {" 3.4K ", 3400},
      {"1.2 M", 1'200'000},
      {"3k likes", 3000},
      {"约1.2万+", 12'000},
      {"2.5亿", 250'000'000},
      {"2.5", 3},
      {"1.2w", 1},
      {"3 Kommentare", 3},
      {"4 bình luận", 4},
      {"2 million views", 2'000'000},
      {"99999999999999b", UINT64_MAX},
      {"likes", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(parse_metric(text), count) << text;
}

TEST(PostRecords, ComeOnlyFromKnownToolsAndCompletePosts) {
  // Ids must be strings, so video_id 3 is passed over for id "4", and ok must be a real boolean.
  // An entry without a url is dropped; for podcasts an empty url will do, but null will not. A
  // weixin id is the hash of the address's path without its query, and only articles on the right
  // host count.
  const struct {
    std::string_view site, tool, result;
    std::vector<std::string> note_ids;
  } cases[] = {
      {"tiktok",
       "search",
       R"({"cards": [{"id": "1", "url": "u"}, {"id": "2"}, 7, {"video_id": 3, "id": "4", "url": "u"}]})",
       {"tiktok:1", "tiktok:4"}},
      {"dy", "author_scan", R"({"profile": {"video_cards": [{"id": "1", "url": "u"}]}})", {"dy:1"}},
      {"dy", "author_scan", R"({"profile": [1]})", {}},
      {"dy", "get_videos", R"({"videos": [{"entity": {"id": "1", "url": "u"}}, {"id": "2", "url": "u"}]})", {"dy:1"}},
      {"tiktok", "videoCards", R"({"id": "1", "url": "u"})", {}},
      {"x", "searchResults", R"([{"kind": "post", "id": "1", "url": "u"}])", {}},
      {"linkedin",
       "searchResults",
       R"([{"kind": "post", "id": "1", "url": "u"}, {"kind": "profile", "id": "2", "url": "u"}])",
       {"linkedin:1"}},
      {"linkedin", "postDetail", R"({"ok": "true", "post_id": "1", "url": "u"})", {}},
      {"instagram",
       "profilePosts",
       R"([{"kind": "reel", "id": "1", "url": "u"}, {"kind": "post", "shortcode": " ", "id": "2", "url": "u"}])",
       {"instagram:1"}},
      {"podcast",
       "list_podcast_episodes",
       R"({"episodes": [{"slug": "a", "url": ""}, {"slug": "b", "url": null}]})",
       {"podcast:a"}},
      {"weixin",
       "searchResults",
       R"({"results": [{"article": {"url": "https://mp.weixin.qq.com/s/a?t=1", "title": "t", "text": "x"}},
                       {"article": {"url": "https://evil.test/s/a", "title": "t", "text": "x"}}, {}]})",
       {"weixin:" + sha256_hex("/s/a")}},
  };
  for (const auto& [site, tool, result, note_ids] : cases) {
    std::vector<std::string> found;
    for (const Json& record : records_for_site_tool(site, tool, parse_json(result))) found.push_back(record["note_id"]);
    EXPECT_EQ(found, note_ids) << result;
  }
}

TEST(PostRecords, AVideoDetailKeepsItsCommentsButNotItsRemoteAddress) {
  // The title is the first line with text in it. 12:30 at +08:00 is 04:30 UTC, hence 1714537800000
  // in milliseconds. The blank reply is dropped, and so is the comment that has replies but no
  // text of its own.
  const auto* detail = R"({"video_id": "7", "url": "u", "description": "\n First line \r\nsecond", "author": "Ann",
    "created_at": "2024-05-01T12:30:00+08:00", "likes": "1.2万", "shares": 10, "cover_url": "https://c/p.jpg",
    "video": {"play_url": "https://c/a.M3U8", "source_urls": ["https://c/a.mp4"]},
    "top_comments": [{"id": "c", "text": "hi", "author": {"username": "bob"}, "likes": 5, "replies": [{"text": " "}, {"text": "yo"}]},
                     {"replies": [{"text": "orphan"}]}]})";
  EXPECT_EQ(only_record("tiktok", "videoDetail", detail), parse_json(R"({
    "note_id": "tiktok:7", "native_id": "7", "site": "tiktok", "url": "u", "title": "First line",
    "content": "First line \r\nsecond", "excerpt": "First line \r\nsecond", "author": {"name": "Ann"},
    "posted_at": 1714537800000, "stats": {"likes": 12000}, "archived": true, "saved": false, "level": "deep",
    "media": [{"kind": "video", "src": "", "poster": "https://c/p.jpg", "ratio": "9:16"}],
    "comments": [{"comment_id": "c", "text": "hi", "author": "bob", "likes": 5, "site": "tiktok", "replies": [{"text": "yo", "site": "tiktok"}]}]})"));
  // The play address is a playlist, recognised even with the ending in capitals, so the preview
  // takes the mp4 from source_urls. The record itself keeps an empty src.
  EXPECT_EQ(preview_video_notes("tiktok", "videoDetail", parse_json(detail)).at(0).videos.at(0).url, "https://c/a.mp4");
}

TEST(PostRecords, AnInstagramVideoTakesThePostsOnlyPictureAsItsPoster) {
  // video_url and the second media entry differ only in their query, so they count as one video,
  // and the picture becomes its poster instead of an item of its own.
  const Json record = only_record("instagram", "postDetail",
                                  R"({"ok": true, "shortcode": "a", "url": "u", "video_url": "https://c/v.mp4",
    "media": [{"type": "image", "url": "https://c/p.jpg"}, {"type": "video", "url": "https://c/v.mp4?ByteStart=0"}]})");
  EXPECT_EQ(record["media"], parse_json(R"([{"kind": "video", "poster": "https://c/p.jpg", "ratio": "9:16"}])"));
}

TEST(PostRecords, OnlyTheFirstPageOfASummaryIsAnEpisodesContent) {
  // Only the offset varies. At 0 the section's text is the content; at 4000 the record falls back
  // to the dek, so a later part never stands in for the beginning.
  const auto content = [](std::string_view offset) {
    return only_record(
        "podcast", "read_podcast_episode",
        fmt::format(
            R"({{"slug": "a", "url": "u", "dek": "dek", "section": "tldr", "content": "text", "next_offset": 9, "offset": {}}})",
            offset))["content"];
  };
  EXPECT_EQ(content("0"), "TL;DR (continued)\ntext");
  EXPECT_EQ(content("4000"), "dek");
}

TEST(PreviewVideos, AreNumberedAsTheRecordsVideoItemsAre) {
  const auto notes = preview_video_notes("instagram", "postDetail", parse_json(R"({"ok": true, "id": "a", "url": "u",
    "media": [{"type": "video", "local_path": "/saved.mp4"}, {"type": "video"}, {"type": "image", "url": "p"}, {"type": "video", "url": "https://c/v"}]})"));
  ASSERT_EQ(notes.at(0).videos.size(), 1);
  // The video with the address is number 1: the one saved locally holds 0 and needs no preview,
  // while the bare video and the picture take no number.
  EXPECT_EQ(notes[0].videos[0].index, 1);
}

TEST(PreviewVideos, ComeOnlyFromTheSitesOwnMediaAddresses) {
  const struct {
    std::string_view url;
    bool allowed;
  } cases[] = {
      {"https://v1.tiktokcdn.com/a", true},
      {"https://www.tiktok.com/aweme/v1/play/?id=1", true},
      {"https://www.tiktok.com/@ann/video/1", false},
      {"https://v1.tiktokcdn.com/a.m3u8", false},
      {"http://v1.tiktokcdn.com/a", false},
      {"https://tiktokcdn.com.evil.test/a", false},
      {"https://fbcdn.net/a", false},
      {"https://me@tiktokcdn.com/a", false},
      {"https://tiktokcdn.com:8443/a", false},
  };
  for (const auto& [url, allowed] : cases)
    EXPECT_EQ(preview_video_url_allowed(url, video_hosts_of("tiktok")), allowed) << url;
}

}  // namespace
}  // namespace vemra::test

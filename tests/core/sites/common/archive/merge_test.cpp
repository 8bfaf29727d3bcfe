/*
 * Checks how readings of the same post are combined in the archive. merge_post_record folds an
 * incoming reading into the archived record in place, and persist_site_tool_result files a tool's
 * output in the run directory, from where load_notes reads it back. The merge tests are tables of
 * archived, incoming and expected JSON. The persist tests go through the files and also cover how
 * a post is identified from its page address.
 */
#include "sites/common/archive/merge.h"

#include "sites/common/archive/persist.h"
#include "support/expectations.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// A thinner reading must not damage a fuller one. Against a deep record, a card leaves title,
// level, saved and tags as they are, and the likes stay at 120 against 98. It may still add what
// was missing, such as shares, and its url replaces the old one. Blank content is not added.
TEST(MergePostRecord, ConvergesOnTheRichestRecord) {
  // Comments are matched by comment_id or id, whichever is given, so "1" meets "1": the likes go
  // from 2 to 3 and the replies "a" and "b" are joined. Without an id, author and text must both
  // agree, which is why "t" by y is a new comment beside "t" by x.
  const struct {
    // A video without file or poster is a placeholder that a single incoming video fills; with two
    // it is unclear which one is meant, so both are added. Otherwise a video is known by its
    // poster, and an empty src does not erase the file. Pictures are compared without host and
    // query: /p on host a and /p on host b are one picture, and the newer address is kept.
    std::string_view what, archived, incoming, merged;
  } cases[] = {
      {"a card takes nothing away",
       R"({"title": "Spring trip", "level": "deep", "saved": true, "stats": {"likes": 120}, "url": "a", "tags": [1, 2]})",
       R"({"title": "春游春游", "level": "card", "saved": false, "stats": {"likes": 98, "shares": 1}, "url": "b", "tags": [3], "content": " "})",
       R"({"title": "Spring trip", "level": "deep", "saved": true, "stats": {"likes": 120, "shares": 1}, "url": "b", "tags": [1, 2]})"},
      {"comments meet by id, else by author and text",
       R"({"comments": [{"comment_id": "1", "likes": 2, "replies": [{"text": "a"}]}, {"author": "x", "text": "t"}]})",
       R"({"comments": [{"author": "x", "text": "t"}, {"id": "1", "likes": 3, "replies": [{"text": "b"}]}, {"author": "y", "text": "t"}]})",
       R"({"comments": [{"comment_id": "1", "id": "1", "likes": 3, "replies": [{"text": "a"}, {"text": "b"}]}, {"author": "x", "text": "t"}, {"author": "y", "text": "t"}]})"},
      {"one video fills a placeholder", R"({"media": [{"kind": "video"}]})",
       R"({"media": [{"kind": "video", "poster": "p"}]})", R"({"media": [{"kind": "video", "poster": "p"}]})"},
      {"two videos do not", R"({"media": [{"kind": "video"}]})",
       R"({"media": [{"kind": "video", "src": "a"}, {"kind": "video", "src": "b"}]})",
       R"({"media": [{"kind": "video"}, {"kind": "video", "src": "a"}, {"kind": "video", "src": "b"}]})"},
      {"a downloaded video is known by its poster", R"({"media": [{"kind": "video", "src": "f", "poster": "p"}]})",
       R"({"media": [{"kind": "video", "src": "", "poster": "p"}, {"kind": "video", "poster": "q"}]})",
       R"({"media": [{"kind": "video", "src": "f", "poster": "p"}, {"kind": "video", "poster": "q"}]})"},
      {"or by being the only one", R"({"media": [{"kind": "video", "src": "f"}]})", R"({"media": [{"kind": "video"}]})",
       R"({"media": [{"kind": "video", "src": "f"}]})"},
      {"a picture is the same on any of its hosts",
       R"({"media": [{"kind": "image", "src": "https://a.cdninstagram.com/p?s=1"}]})",
       R"({"media": [{"kind": "image", "src": "https://b.cdninstagram.com/p?s=2"}]})",
       R"({"media": [{"kind": "image", "src": "https://b.cdninstagram.com/p?s=2"}]})"},
      {"an episode in another language replaces its texts", R"({"title": "A long title"})",
       R"({"site": "podcast", "content_language": "zh", "title": "短"})",
       R"({"site": "podcast", "content_language": "zh", "title": "短"})"},
      {"an article's new pictures keep their files",
       R"({"media": [{"source_url": "old"}, {"source_url": "a", "src": "f"}]})",
       R"({"site": "weixin", "media": [{"source_url": "a", "download_state": "loading"}]})",
       R"({"site": "weixin", "media": [{"source_url": "a", "src": "f", "download_state": "ready"}]})"},
  };
  // In two rows the incoming reading replaces instead of adding. A podcast episode in another
  // language brings its own title, even a shorter one. A weixin article brings its own picture
  // list: "old" disappears, while "a" keeps its file f and therefore stays ready although the
  // incoming state is loading.
  for (const auto& [what, archived, incoming, merged] : cases) {
    Json record = parse_json(archived);
    // The direction matters: the archived record is changed in place, and swapping the two would
    // give other results in most rows.
    merge_post_record(record, parse_json(incoming));
    EXPECT_EQ(record, parse_json(merged)) << what;
  }
}

// A failure or loading mark is only valid together with the reading that set it. When a later
// reading brings a file, the old status and error go, so "failed" and "interrupted" don't stick to
// a video that has since arrived. If the later reading says loading, that replaces the failure.
TEST(MergePostRecord, KeepsOfAnItemsDownloadOnlyWhatTheReadingThatGaveItsFileSays) {
  const struct {
    // A failure after a success differs by kind. The video keeps its file a/video.mp4 and also
    // shows the failed status, while the weixin picture that was already saved stays ready and the
    // later "timed out" is dropped.
    std::string_view what, archived, incoming, merged;
  } cases[] = {
      {"a file ends an older failure",
       R"({"media": [{"kind": "video", "poster": "p", "status": "failed", "error": "interrupted"}]})",
       R"({"media": [{"kind": "video", "src": "b/video.mp4", "poster": "p"}]})",
       R"({"media": [{"kind": "video", "src": "b/video.mp4", "poster": "p"}]})"},
      {"a failure after a failure",
       R"({"media": [{"kind": "video", "poster": "p", "status": "failed", "error": "interrupted"}]})",
       R"({"media": [{"kind": "video", "poster": "p", "status": "failed", "error": "video download failed"}]})",
       R"({"media": [{"kind": "video", "poster": "p", "status": "failed", "error": "video download failed"}]})"},
      {"a failure after a file", R"({"media": [{"kind": "video", "src": "a/video.mp4", "poster": "p"}]})",
       R"({"media": [{"kind": "video", "poster": "p", "status": "failed", "error": "video download failed"}]})",
       R"({"media": [{"kind": "video", "src": "a/video.mp4", "poster": "p", "status": "failed", "error": "video download failed"}]})"},
      {"a file on its way again",
       R"({"media": [{"kind": "video", "poster": "p", "status": "failed", "error": "interrupted"}]})",
       R"({"media": [{"kind": "video", "src": "b/video.mp4", "poster": "p", "status": "loading"}]})",
       R"({"media": [{"kind": "video", "src": "b/video.mp4", "poster": "p", "status": "loading"}]})"},
      {"a picture's file",
       R"({"media": [{"source_url": "u", "download_state": "failed", "download_error": "interrupted"}]})",
       R"({"media": [{"source_url": "u", "src": "b/1.img", "download_state": "ready"}]})",
       R"({"media": [{"source_url": "u", "src": "b/1.img", "download_state": "ready"}]})"},
      {"an address is no file",
       R"({"media": [{"source_url": "u", "download_state": "failed", "download_error": "interrupted"}]})",
       R"({"media": [{"source_url": "u", "src": "https://h.test/1.jpg"}]})",
       R"({"media": [{"source_url": "u", "src": "https://h.test/1.jpg", "download_state": "failed", "download_error": "interrupted"}]})"},
      {"an article's picture's file",
       R"({"site": "weixin", "media": [{"source_url": "u", "download_state": "failed", "download_error": "interrupted"}]})",
       R"({"site": "weixin", "media": [{"source_url": "u", "src": "b/1.img", "download_state": "ready"}]})",
       R"({"site": "weixin", "media": [{"source_url": "u", "src": "b/1.img", "download_state": "ready"}]})"},
      {"an article's picture saved before",
       R"({"site": "weixin", "media": [{"source_url": "u", "src": "a/1.img", "download_state": "ready"}]})",
       R"({"site": "weixin", "media": [{"source_url": "u", "download_state": "failed", "download_error": "timed out"}]})",
       R"({"site": "weixin", "media": [{"source_url": "u", "src": "a/1.img", "download_state": "ready"}]})"},
  };
  for (const auto& [what, archived, incoming, merged] : cases) {
    Json record = parse_json(archived);
    merge_post_record(record, parse_json(incoming));
    EXPECT_EQ(record, parse_json(merged)) << what;
  }
}

TEST(PersistSiteToolResult, FilesCommentsUnderThePostThatThePageShows) {
  // The note id is the site name and the id found in the page address, without query or trailing
  // slash. For linkedin, ann_hello-activity-12-abc gives 12. An empty note_id means that the
  // address names no single post, as with /reels/abc/ on instagram, and then nothing is filed.
  const struct {
    std::string_view site, page_url, note_id;
  } cases[] = {
      {"tiktok", "https://www.tiktok.com/@ann/video/731?lang=en", "tiktok:731"},
      {"dy", "https://www.douyin.com/note/5/", "dy:5"},
      {"linkedin", "https://www.linkedin.com/feed/update/urn:li:activity:9/", "linkedin:9"},
      {"linkedin", "https://www.linkedin.com/posts/ann_hello-activity-12-abc", "linkedin:12"},
      {"instagram", "https://www.instagram.com/ann/reel/abc/", "instagram:abc"},
      {"instagram", "https://www.instagram.com/reels/abc/", ""},
      {"tiktok", "", ""},
  };
  for (const auto& [site, page_url, note_id] : cases) {
    // Each row gets a fresh directory, so notes of an earlier row can't be counted.
    const TemporaryDirectory run;
    const ToolContext context("run", run.path());
    persist_site_tool_result(context, site, "comments", parse_json(R"([{"text": "a"}])"), page_url);
    // The second reading repeats "a" and adds "b". Two comments in the end, and not three, show
    // that it was merged into the first.
    persist_site_tool_result(context, site, "comments", parse_json(R"([{"text": "a"}, {"text": "b"}])"), page_url);
    const auto notes = load_notes(run.path());
    // Must be an ASSERT, because the lines below index into notes.
    ASSERT_EQ(notes.size(), note_id.empty() ? 0 : 1) << page_url;
    if (notes.empty()) continue;
    EXPECT_EQ(text_at(notes[0], "note_id"), note_id);
    EXPECT_EQ(notes[0]["comments"].size(), 2);
    // Comments alone are enough to make the record a deep one.
    EXPECT_EQ(notes[0]["level"], "deep");
  }
}

TEST(PersistSiteToolResult, KeepsOfAnInstagramCommentOnlyWhatWasWrittenAboveItsReplyLine) {
  const TemporaryDirectory run;
  const ToolContext context("run", run.path());
  // The text is cut at the line that ends in the reply button, here "2w 3 likes Reply". The button
  // is also recognised in capitals with spaces between the letters, and inside replies. "See
  // translation" is no such line, so that comment keeps both its lines.
  persist_site_tool_result(context, "instagram", "comments", parse_json(R"([
      {"id": "1", "text": "Lovely cup\n2w 3 likes Reply", "replies": [{"id": "2", "text": "Agreed\n1d  R E P L Y"}]},
      {"id": "3", "text": "Two lines\nSee translation"}])"),
                           "https://www.instagram.com/p/abc/");
  // The same kind of line from another site must survive, since the cut applies to instagram only.
  // Both posts go into one run directory, which gives the two notes expected below.
  persist_site_tool_result(context, "tiktok", "comments", parse_json(R"([{"text": "Fine\n2w Reply"}])"),
                           "https://www.tiktok.com/@ann/video/731");
  const auto notes = load_notes(run.path());
  ASSERT_EQ(notes.size(), 2u);
  // Looks a note up by its id, so the test does not depend on the order in which notes are loaded.
  // The id must be one of the two filed above, as the result is dereferenced at once.
  const auto comments_of = [&](std::string_view id) {
    return (*std::ranges::find_if(notes, [&](const Json& note) { return note["note_id"] == id; }))["comments"];
  };
  const Json instagram = comments_of("instagram:abc");
  EXPECT_EQ(instagram[0]["text"], "Lovely cup");
  EXPECT_EQ(instagram[0]["replies"][0]["text"], "Agreed");
  EXPECT_EQ(instagram[1]["text"], "Two lines\nSee translation");
  EXPECT_EQ(comments_of("tiktok:731")[0]["text"], "Fine\n2w Reply");
}

}  // namespace
}  // namespace vemra::test

/*
 * Checks how readings taken from an Instagram page are cut down to what a caller gets, on plain
 * strings and JSON with no browser or server. Comment text passes through comment_body and a whole
 * comment through compact_comment, while compact_opened_post joins a post's reading, its comments
 * and a playable video address.
 */
#include "sites/instagram/post_reading.h"

namespace vemra::test {
namespace {

using namespace instagram;

// A last line of controls goes only when text stands above it: a lone "Reply" is the comment
// itself. Letters spaced out as "R E P L Y" still count as the control, while "See translation"
// stays in the body.
TEST(InstagramPostReading, DropsOnlyTheControlLineUnderAComment) {
  const struct {
    std::string_view text;
    std::string_view body;
  } cases[] = {
      {"Lovely\n2w 3 likes Reply", "Lovely"},
      {"Two\nlines\n1d Reply", "Two\nlines"},
      {"Bonjour\nSee translation", "Bonjour\nSee translation"},
      {"Reply", "Reply"},
      {"Text\nR E P L Y", "Text"},
  };
  for (const auto& [text, body] : cases) EXPECT_EQ(comment_body(text), body) << text;
}

TEST(InstagramPostReading, GivesAReelThePlayableFileInPlaceOfThePlayersFragment) {
  // The reading's own address covers only bytes 0 to 9, and its video entry has an empty url. The
  // address in the last argument must fill both places.
  const Json reading = {{"ok", true},
                        {"id", "ABCDE"},
                        {"kind", "reel"},
                        {"video_url", "https://a.cdninstagram.com/v.mp4?bytestart=0&byteend=9"},
                        {"media", {{{"type", "video"}, {"url", ""}}, {{"type", "image"}, {"url", "https://i/a.jpg"}}}},
                        {"engagement", {{"likes", nullptr}, {"provenance", {{"likes", {{"source", "hidden"}}}}}}}};
  const Json post = compact_opened_post("ABCDE", reading, Json::array(), "https://a.cdninstagram.com/v.mp4");
  EXPECT_EQ(post["video_url"], "https://a.cdninstagram.com/v.mp4");
  EXPECT_EQ(post["media"][0]["url"], "https://a.cdninstagram.com/v.mp4");
  // A hidden count stays null beside its source, so it cannot be taken for zero likes.
  EXPECT_EQ(post["likes"], nullptr);
  EXPECT_EQ(post["likes_source"], "hidden");
  // Without a playable address the key is left out, rather than falling back to the fragment in
  // the reading.
  EXPECT_FALSE(compact_opened_post("ABCDE", reading, Json::array(), "").contains("video_url"));
}

TEST(InstagramPostReading, NamesWhyAPostIsUnavailable) {
  EXPECT_EQ(compact_opened_post("in", {{"ok", false}, {"status", "login_required"}}, nullptr, ""),
            (Json{{"ok", false}, {"id", "in"}, {"reason", "login_required"}}));
  EXPECT_EQ(compact_opened_post("in", {{"ok", false}}, nullptr, "")["reason"], "post_unavailable");
}

TEST(InstagramPostReading, KeepsOnlyWholeCommentLikes) {
  EXPECT_EQ(compact_comment({{"text", "a"}, {"likes", 3}})["likes"], 3);
  EXPECT_FALSE(compact_comment({{"text", "a"}, {"likes", 3.5}}).contains("likes"));
  EXPECT_FALSE(compact_comment({{"text", "a"}, {"likes", "12"}}).contains("likes"));
  // Replies that are not a usable count become 0, whereas unusable likes are dropped.
  EXPECT_EQ(compact_comment({{"replies", "x"}})["replies"], 0);
}

}  // namespace
}  // namespace vemra::test

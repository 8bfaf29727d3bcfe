/*
 * Checks how loose JSON from the page becomes records with a fixed set of fields. Missing fields
 * take defaults and unknown ones are dropped, but a value of the wrong kind makes the whole record
 * fail. A list of cards skips the records that fail, while a single work reports the error to its
 * caller.
 */
#include "sites/dy/entities/records.h"

#include "support/expectations.h"
#include "util/error.h"

namespace vemra::test {
namespace {

using namespace dy;

// `likes` is a Json so that a test can pass a number where a string belongs. `video_url` is there
// as a key that the card record doesn't have.
Json card(std::string_view id, Json likes = "1.2万") {
  return {{"video_id", id},
          {"url", fmt::format("https://www.douyin.com/video/{}", id)},
          {"likes", likes},
          {"video_url", "https://v.douyinvod.com/a.mp4"}};
}

TEST(DouyinRecords, ReadACardWithEveryFieldAndDropWhatIsNoField) {
  const Json read = read_record(card("7"), VIDEO_CARD);
  EXPECT_EQ(read["duration_seconds"], 0);
  EXPECT_EQ(read["position"], 0);
  EXPECT_EQ(read["comments"], "");
  EXPECT_FALSE(read.contains("video_url"));
  // The full key list shows both that fields absent from the input are filled in and that nothing
  // else gets through.
  std::vector<std::string> keys;
  for (const auto& [key, value] : read.items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("author", "author_id", "author_url", "comments", "cover_url", "duration_seconds",
                                "likes", "position", "shares", "title", "url", "video_id", "views"));
}

TEST(DouyinRecords, SkipTheCardsThatDoNotReadAndKeepTheRestInOrder) {
  // The second card has a number for its likes and the last entry is no object; both are left out
  // without an error.
  const Json cards = read_video_cards(Json::array({card("1"), card("2", 12), card("3"), "x"}));
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0]["video_id"], "1");
  EXPECT_EQ(cards[1]["video_id"], "3");
}

// An explicit null is an error, although a missing field is not. Checks reach into nested replies.
// The array form holds 21 values, one more than the record's 20 fields.
TEST(DouyinRecords, RefuseAWorkWhoseValuesHaveTheWrongKind) {
  const struct {
    Json work;
    std::string_view error;
  } cases[] = {
      {{{"duration_seconds", nullptr}}, "invalid type: null"},
      {{{"duration_seconds", 2.5}}, "invalid type: floating point `2.5`"},
      {{{"hashtags", {"a", 1}}}, "invalid type: integer `1`, expected a string"},
      {{{"top_comments", {{{"replies", {{{"text", false}}}}}}}}, "invalid type: boolean `false`, expected a string"},
      {"work", "invalid type: string, expected struct DouyinVideo"},
      {Json::array({"video", "douyin", "1", "u", "t", "d", Json::array(), "c",     "a",           "i",    "u",
                    "l",     "n",      "s", "f", "v", 0,   "c",           nullptr, Json::array(), "extra"}),
       "invalid length 21, expected fewer elements in array"},
  };
  for (const auto& [work, error] : cases) {
    EXPECT_THAT(error_of([&] { read_record(work, VIDEO); }), HasSubstr(error)) << work.dump();
  }
}

TEST(DouyinRecords, ReadAWorkWithAnyMediaValueAndNestedReplies) {
  const Json read = read_record(
      {{"video", {{"resolved_url", "https://x"}}}, {"top_comments", {{{"text", "a"}, {"replies", {{{"text", "b"}}}}}}}},
      VIDEO);
  EXPECT_EQ(read["video"]["resolved_url"], "https://x");
  EXPECT_EQ(read["top_comments"][0]["replies"][0]["text"], "b");
  // A reply takes the same defaults as a comment, so it has an empty list of replies itself.
  EXPECT_EQ(read["top_comments"][0]["replies"][0]["replies"], Json::array());
  // The media value defaults to null, since it may be of any kind.
  EXPECT_EQ(read_record(Json::object(), VIDEO)["video"], nullptr);
  // An array is read by position: the third value is the id, and the fields after it take their
  // defaults.
  EXPECT_EQ(read_record(Json::array({"video", "douyin", "9"}), VIDEO)["video_id"], "9");
}

// An empty avatar is left out when written, while other empty or false fields stay.
TEST(DouyinRecords, WriteAProfileWithoutAnEmptyAvatar) {
  const Json empty = written_author_profile(read_record(Json::object(), AUTHOR_PROFILE));
  EXPECT_FALSE(empty.contains("avatar_url"));
  EXPECT_EQ(empty["bio"], "");
  EXPECT_EQ(empty["verified"], false);
  const Json with_avatar =
      written_author_profile(read_record({{"avatar_url", "https://p.douyinpic.com/a.jpg"}}, AUTHOR_PROFILE));
  EXPECT_EQ(with_avatar["avatar_url"], "https://p.douyinpic.com/a.jpg");
}

}  // namespace
}  // namespace vemra::test

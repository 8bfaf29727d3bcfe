/*
 * Checks the pure functions that shape TikTok records and addresses, with no page or server
 * involved. The record tests pass JSON through read_record with different shapes and look at the
 * fields written or the error thrown. The address tests turn what a user may type into a page
 * address, and read ids, handles and search queries back out of addresses. In the tables of
 * locators an empty expected address means that the input must be refused.
 */
#include "sites/tiktok/entities/addresses.h"
#include "sites/tiktok/entities/records.h"
#include "support/expectations.h"
#include "util/text.h"

namespace vemra::tiktok {
namespace {

using test::error_of;
using test::HasSubstr;

TEST(TikTokRecords, WritesEveryFieldAndNothingElse) {
  const Json video = read_record(parse_json(R"({"ok": true, "video": {"any": [1]}, "likes": "1.2K"})"), VIDEO);
  // The result has the shape's full set of fields whatever the input held. A missing string is
  // written as "", an unknown field such as "ok" is dropped, and "video" takes free JSON or null.
  EXPECT_EQ(video.size(), 21u);
  EXPECT_FALSE(video.contains("ok"));
  EXPECT_EQ(video["video"], parse_json(R"({"any": [1]})"));
  EXPECT_EQ(video["entity_type"], "");
  EXPECT_EQ(read_record(Json::object(), VIDEO)["video"], nullptr);
  const Json card = read_record(parse_json(R"({"video_id": "1", "video_url": "https://v/a.mp4"})"), VIDEO_CARD);
  EXPECT_EQ(card.size(), 13u);
  EXPECT_FALSE(card.contains("video_url"));
  EXPECT_EQ(read_record(Json::object(), AUTHOR_PROFILE).size(), 14u);
  // An array is read by position, so its second element becomes the author.
  EXPECT_EQ(read_record(parse_json(R"(["c1", "ann"])"), COMMENT)["author"], "ann");
}

TEST(TikTokRecords, RefusesAWholeRecordForOneBadValue) {
  // One wrong value is enough to throw, at any depth: the null text sits in a reply inside a
  // comment inside a video. A number is not accepted for a string, nor a string for a number. An
  // array of 14 is one longer than the 13 fields of a card.
  const struct {
    std::string_view value;
    const RecordShape* shape;
    std::string_view error;
  } cases[] = {
      {R"({"likes": 12})", &VIDEO, "expected a string"},
      {R"({"duration_seconds": 12.5})", &VIDEO, "expected a signed integer"},
      {R"({"duration_seconds": "12"})", &VIDEO_CARD, "expected a signed integer"},
      {R"({"position": -1})", &VIDEO_CARD, "expected an unsigned integer"},
      {R"({"hashtags": "cats"})", &VIDEO, "expected a sequence"},
      {R"({"top_comments": [{"replies": [{"text": null}]}]})", &VIDEO, "expected a string"},
      {R"({"video_cards": [{"likes": 3}]})", &AUTHOR_PROFILE, "expected a string"},
      {R"({"video_cards": {}})", &AUTHOR_PROFILE, "expected a sequence"},
      {R"(["", "", "", "", "", "", "", "", "", "", "", "", "", ""])", &VIDEO_CARD,
       "invalid length 14, expected fewer elements in array"},
      {R"(["1", "2", "3", "4", "5", "6", "7", "8", "9"])", &COMMENT, "invalid length 9"},
      {R"("video")", &VIDEO, "invalid type: string, expected struct TikTokVideo"},
      {R"(null)", &COMMENT, "expected struct TikTokComment"},
  };
  for (const auto& [value, shape, error] : cases)
    EXPECT_THAT(error_of([&] { read_record(parse_json(value), *shape); }), HasSubstr(error)) << value;
}

TEST(TikTokAddresses, OpensAVideoByIdOrBySiteAddress) {
  // Spaces around an id are trimmed, a missing scheme is filled in, the default port 443 is
  // dropped and the query is kept. An id has to be all digits, so "73a01" fails. Other schemes,
  // ports, user names and hosts are refused, even where the host merely contains the site's name.
  const struct {
    std::string_view locator;
    std::string_view url;
  } cases[] = {
      {" 7301 ", "https://www.tiktok.com/player/v1/7301"},
      {"https://www.tiktok.com/@someone/video/123?lang=en", "https://www.tiktok.com/@someone/video/123?lang=en"},
      {"www.tiktok.com/@someone/video/123", "https://www.tiktok.com/@someone/video/123"},
      {"//www.tiktok.com/@someone/video/123", "https://www.tiktok.com/@someone/video/123"},
      {"https://www.tiktok.com:443/@a/video/1", "https://www.tiktok.com/@a/video/1"},
      {"https://tiktok.com/video/abc", "https://tiktok.com/video/abc"},
      {"vm.tiktok.com/ZMabc/", "https://vm.tiktok.com/ZMabc/"},
      {"https://vt.tiktok.com/ZSx", "https://vt.tiktok.com/ZSx"},
      {"", ""},
      {"  ", ""},
      {"73a01", ""},
      {"http://www.tiktok.com/@a/video/1", ""},
      {"https://user@www.tiktok.com/@a/video/1", ""},
      {"https://www.tiktok.com:8443/@a/video/1", ""},
      {"https://www.nottiktok.com/@a/video/1", ""},
      {"https://www.tiktok.com.evil.test/@a/video/1", ""},
      {"https://www.tiktok.com/video/", ""},
      {"https://m.tiktok.com/v/123.html", ""},
  };
  for (const auto& [locator, url] : cases) {
    if (url.empty()) {
      // All refusals share one message, whatever the cause.
      EXPECT_EQ(error_of([&] { tiktok_video_url(locator); }), "invalid TikTok video id or URL") << locator;
    } else {
      EXPECT_EQ(tiktok_video_url(locator), url) << locator;
    }
  }
}

TEST(TikTokAddresses, OpensACreatorByHandleOrProfileAddress) {
  // A handle may have up to 24 characters; the table also tries 25, which is refused. Leading @
  // signs are dropped however many there are, while a profile address keeps its letter case and
  // the rest of its path.
  const std::string longest(24, 'a');
  const struct {
    std::string locator;
    std::string url;
  } cases[] = {
      {"@some.user_1", "https://www.tiktok.com/@some.user_1"},
      {"some.user_1", "https://www.tiktok.com/@some.user_1"},
      {"@@some.user_1", "https://www.tiktok.com/@some.user_1"},
      {longest, "https://www.tiktok.com/@" + longest},
      {"https://www.tiktok.com/@Some.User/video/1", "https://www.tiktok.com/@Some.User/video/1"},
      {longest + "a", ""},
      {"some-user", ""},
      {"some user", ""},
      {"vm.tiktok.com/ZMabc/", ""},
  };
  for (const auto& [locator, url] : cases) {
    if (url.empty()) {
      EXPECT_EQ(error_of([&] { tiktok_author_url(locator); }), "invalid TikTok author handle or URL") << locator;
    } else {
      EXPECT_EQ(tiktok_author_url(locator), url) << locator;
    }
  }
}

TEST(TikTokAddresses, ReadsIdsAndHandlesAndTellsTheSearchPage) {
  // The id ends where the digits end, so the fragment after it is left out.
  EXPECT_EQ(extract_video_id("https://www.tiktok.com/player/v1/77#t=3"), "77");
  EXPECT_EQ(extract_video_id("https://www.tiktok.com/@a"), "");
  // The handle is found wherever "/@" occurs, here inside the query string.
  EXPECT_EQ(extract_handle("https://www.tiktok.com/search?q=x&from=/@ann"), "ann");
  EXPECT_EQ(tiktok_search_url("a&b c"), "https://www.tiktok.com/search?q=a%26b%20c");
  EXPECT_EQ(tiktok_search_url("é"), "https://www.tiktok.com/search?q=%C3%A9");
  // The query is compared after decoding, so "+" and "%20" both match a space. Trailing slashes
  // and further parameters do not matter, but the host, the rest of the path and the letter case
  // do.
  const struct {
    std::string_view url;
    bool matches;
  } cases[] = {
      {"https://www.tiktok.com/search?q=a%26b%20c", true},
      {"https://www.tiktok.com/search//?lang=en&q=a%26b+c", true},
      {"https://www.tiktok.com/search/video?q=a%26b%20c", false},
      {"https://www.tiktok.com/search?q=A%26B%20C", false},
      {"https://www.tiktok.com/search?q=a", false},
      {"https://evil.test/search?q=a%26b%20c", false},
  };
  for (const auto& [url, matches] : cases) EXPECT_EQ(tiktok_search_matches(url, "a&b c"), matches) << url;
}

}  // namespace
}  // namespace vemra::tiktok

/*
 * Checks how what a caller types becomes an address of the site, and how ids are taken back out of
 * addresses. Works and creators may be given by id or by address, and whatever fits neither form
 * gets one fixed error for its kind. Search text is encoded into a path segment, and a separate
 * predicate tells which addresses count as the site's own.
 */
#include "sites/dy/entities/addresses.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

using namespace dy;

constexpr std::string_view INVALID_VIDEO = "invalid Douyin video id or URL";
constexpr std::string_view INVALID_AUTHOR = "invalid Douyin author id or URL";

// A bare number is trimmed and put under /video/, and a relative address gets the scheme and host.
// A full address keeps its path, query and fragment, while its host is lowercased and the default
// port 443 dropped. Short links stay as they are, without being resolved. A marker inside the
// query, as in `?next=/video/55`, is enough for the address to be accepted.
TEST(DouyinAddresses, OpenAWorkByIdOrByItsAddressAsTyped) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {" 7300000000000000001 ", "https://www.douyin.com/video/7300000000000000001"},
      {"/video/73", "https://www.douyin.com/video/73"},
      {"//www.douyin.com/video/73", "https://www.douyin.com/video/73"},
      {"https://WWW.Douyin.com/video/73?modal_id=1#c", "https://www.douyin.com/video/73?modal_id=1#c"},
      {"https://www.douyin.com:443/note/73", "https://www.douyin.com/note/73"},
      {"https://www.iesdouyin.com/share/video/73/?region=CN", "https://www.iesdouyin.com/share/video/73/?region=CN"},
      {"https://v.douyin.com/iRNBho6u/", "https://v.douyin.com/iRNBho6u/"},
      {"https://iesdouyin.com/abc", "https://iesdouyin.com/abc"},
      {"https://live.douyin.com/video/12", "https://live.douyin.com/video/12"},
      {"https://www.douyin.com/jingxuan?next=/video/55", "https://www.douyin.com/jingxuan?next=/video/55"},
      {"https://www.douyin.com/video/?x=/note/9", "https://www.douyin.com/video/?x=/note/9"},
  };
  for (const auto& [locator, url] : cases) EXPECT_EQ(douyin_video_url(locator), url) << locator;
}

// Each address breaks one condition: plain http, user info, a port other than 443, no scheme, a
// foreign host, or no id after the marker. The live host appears in both tables, so there it's the
// path that decides.
TEST(DouyinAddresses, RefuseWhatIsNoWorkOfTheSite) {
  for (const std::string_view locator : {
           "",
           "   ",
           "abc",
           "http://www.douyin.com/video/73",
           "https://user:pw@www.douyin.com/video/73",
           "https://www.douyin.com:8443/video/73",
           "www.douyin.com/video/73",
           "https://live.douyin.com/abc",
           "https://www.tiktok.com/video/73",
           "https://notdouyin.com/video/73",
           "https://www.douyin.com/video/",
       }) {
    EXPECT_EQ(error_of([&] { douyin_video_url(locator); }), INVALID_VIDEO) << locator;
  }
}

TEST(DouyinAddresses, OpenACreatorBySecUidOrProfileAddress) {
  EXPECT_EQ(douyin_author_url("MS4wLjAB_a-b.c"), "https://www.douyin.com/user/MS4wLjAB_a-b.c");
  EXPECT_EQ(douyin_author_url("https://www.douyin.com/user/MS4w?from_tab_name=main"),
            "https://www.douyin.com/user/MS4w?from_tab_name=main");
  // 256 characters is the longest id accepted; the loop below starts with 257.
  EXPECT_EQ(douyin_author_url(std::string(256, 'a')), "https://www.douyin.com/user/" + std::string(256, 'a'));
  // An encoded slash in the id is refused, and so is a short link, although the same link is
  // accepted as the address of a work.
  for (const std::string& locator : {std::string(257, 'a'), std::string("@name"), std::string("two words"),
                                     std::string("https://www.douyin.com/user/MS%2F4w"),
                                     std::string("https://v.douyin.com/iRNBho6u/"), std::string("")}) {
    EXPECT_EQ(error_of([&] { douyin_author_url(locator); }), INVALID_AUTHOR) << locator;
  }
}

// A marker followed by nothing is passed over. In `/video/?a=/note/88` the text after /video/ ends
// at once at the question mark, so the search goes on to /note/ and gives 88. Spaces around an id
// are trimmed, and an address without a usable marker gives an empty string.
TEST(DouyinAddresses, TakeTheIdAfterTheFirstMarkerThatGivesOne) {
  const std::pair<std::string_view, std::string_view> videos[] = {
      {"https://www.douyin.com/video/73?x=1", "73"},
      {"https://www.douyin.com/video/?a=/note/88", "88"},
      {"https://www.iesdouyin.com/share/video/99/", "99"},
      {"/video/ 12 #frag", "12"},
      {"https://www.douyin.com/user/x", ""},
  };
  for (const auto& [url, id] : videos) EXPECT_EQ(extract_video_id(url), id) << url;
  EXPECT_EQ(extract_author_id("https://www.douyin.com/user/MS4w/?a=1"), "MS4w");
  // The word self is returned like any other id, without being resolved to an account.
  EXPECT_EQ(extract_author_id("https://www.douyin.com/user/self"), "self");
  EXPECT_EQ(extract_author_id("https://www.douyin.com/video/1"), "");
}

// Characters that would end the segment, such as `/`, `?` and `#`, are percent-encoded, and so is
// `%` itself, while `&`, `=`, `+` and `!` stay. Tabs and line breaks vanish, so "a\tb\nc\r"
// becomes abc. An empty query leaves the slash after search, but `..` adds no segment at all and
// so can't climb to the parent path.
TEST(DouyinAddresses, EncodeTheQueryAsOnePathSegment) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a b/c#d", "https://www.douyin.com/search/a%20b%2Fc%23d?type=general"},
      {"x&y=z+1!", "https://www.douyin.com/search/x&y=z+1!?type=general"},
      {"咖啡", "https://www.douyin.com/search/%E5%92%96%E5%95%A1?type=general"},
      {"a\tb\nc\r", "https://www.douyin.com/search/abc?type=general"},
      {"50%?", "https://www.douyin.com/search/50%25%3F?type=general"},
      {"", "https://www.douyin.com/search/?type=general"},
      {"..", "https://www.douyin.com/search?type=general"},
  };
  for (const auto& [query, url] : cases) EXPECT_EQ(douyin_search_url(query), url) << query;
}

TEST(DouyinAddresses, CountTheMainAndSharingDomainsAndTheirSubdomainsAsTheSite) {
  const std::pair<std::string_view, bool> cases[] = {
      {"https://www.douyin.com/", true},  {"https://douyin.com/x", true},
      {"https://iesdouyin.com/", true},   {"https://a.b.iesdouyin.com/", true},
      {"http://www.douyin.com/", false},  {"https://www.douyin.com.evil.test/", false},
      {"https://www.tiktok.com/", false}, {"about:blank", false},
  };
  for (const auto& [url, ours] : cases) EXPECT_EQ(is_douyin_url(url), ours) << url;
}

}  // namespace
}  // namespace vemra::test

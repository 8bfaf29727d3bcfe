// What a person may type for a post, an account or a tab, and the rules that judge a deep read.
#include <gmock/gmock.h>

#include "sites/x/addresses.h"
#include "sites/x/deep_read.h"
#include "util/error.h"

namespace vemra::x {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

// Calls the address parsers and the deep-read rules directly on literal strings and JSON, with no
// browser. Refusals are checked by the text of the thrown Error, which for a malformed address
// repeats the input as it was given. The deep-read checks begin with a valid object and change one
// thing at a time, so that a result can be put down to that change.
TEST(XAddresses, PostsAreCanonicalOnXOrRefusedWithTheTextAsGiven) {
  const struct {
    std::string_view input;
    std::string_view url;
  } accepted[] = {
      {"12345", "https://x.com/i/web/status/12345"},
      {" 123456 ", "https://x.com/i/web/status/123456"},
      {"https://www.twitter.com/Some_User/status/12345?s=20#top", "https://x.com/some_user/status/12345"},
      {"https://x.com:8443/a/status/99", "https://x.com/a/status/99"},
  };
  // The query, fragment, port and letter case of the author are dropped, so different spellings of
  // an address compare equal. An id inside a URL may be short, as 99 is, while a bare one of four
  // digits is refused below.
  for (const auto& [input, url] : accepted) EXPECT_EQ(x_post_url(input), url) << input;
  const struct {
    std::string_view input;
    std::string_view error;
  } refused[] = {
      {"1234", "invalid X post URL or numeric id: 1234"},
      {"https://x.com/a/status/12345/", "invalid X post URL: https://x.com/a/status/12345/"},
      {"https://x.com/a/status/1/photo/1", "invalid X post URL: https://x.com/a/status/1/photo/1"},
      {"https://x.com/i/status/12345", "invalid X post URL: https://x.com/i/status/12345"},
      {"http://x.com/a/status/1", "X post URL must be https"},
      {"https://m.x.com/a/status/1", "X post URL must use x.com or twitter.com"},
      {"https://u:p@x.com/a/status/1", "X post URL must not contain credentials"},
  };
  for (const auto& [input, error] : refused)
    EXPECT_THAT([&] { x_post_url(input); }, ThrowsMessage<Error>(HasSubstr(error))) << input;
  // x_post_id is looser than x_post_url: it ignores scheme and host, and takes a trailing slash
  // and the /i/status/ form, all of which x_post_url refuses. Extra path after the id still yields
  // nothing.
  EXPECT_EQ(x_post_id("http://other.test/a/status/7/"), "7");
  EXPECT_EQ(x_post_id("https://x.com/i/status/12345"), "12345");
  EXPECT_EQ(x_post_id("https://x.com/a/status/1/photo/1"), std::nullopt);
}

TEST(XAddresses, ProfilesTabsAndSearches) {
  // Both leading @ signs go and the name is lowercased. A bare name yields no tab at all, which a
  // caller can tell apart from an explicit "posts".
  const auto [name, tab] = parse_x_profile("@@Some_User");
  EXPECT_EQ(name, "some_user");
  EXPECT_EQ(tab, std::nullopt);
  EXPECT_EQ(parse_x_profile("https://x.com/Some_User/with_replies").second, "replies");
  EXPECT_THAT([] { parse_x_profile("https://x.com/a/followers"); }, ThrowsMessage<Error>(HasSubstr("tab must be")));
  EXPECT_THAT([] { parse_x_profile("https://x.com/home"); },
              ThrowsMessage<Error>(HasSubstr("invalid X username or profile URL: https://x.com/home")));
  EXPECT_THAT([] { parse_x_profile("https://x.com/a/status/1"); },
              ThrowsMessage<Error>(HasSubstr("X profile URL must identify exactly one profile")));
  EXPECT_THAT([] { parse_x_profile("x.com/someone"); }, ThrowsMessage<Error>(HasSubstr("invalid X username")));
  // Sixteen plain letters, so only the length can be the reason for the refusal.
  EXPECT_THAT([] { parse_x_profile(std::string(16, 'a')); }, ThrowsMessage<Error>(HasSubstr("invalid X username")));
  // Tab names are trimmed, lowercased and accepted in the singular, and an empty one means posts.
  EXPECT_EQ(x_profile_tab(" Highlight "), "highlights");
  EXPECT_EQ(x_profile_tab(""), "posts");
  // The filter is compared exactly: "latest" adds f=live, while "Latest" adds nothing and gives
  // the default search. Callers have to normalize it first.
  EXPECT_EQ(x_search_url("a b", "latest"), "https://x.com/search?q=a%20b&src=typed_query&f=live");
  EXPECT_EQ(x_search_url("a", "Latest"), "https://x.com/search?q=a&src=typed_query");
  EXPECT_TRUE(followers_path("https://mobile.x.com/someone/Followers"));
  EXPECT_FALSE(followers_path("https://x.com/someone/verified_followers"));
  // Host and path are judged separately: the foreign host gives false, while /home/ still counts
  // as the home path despite its trailing slash.
  EXPECT_EQ(on_x_home("https://other.test/home/"), std::make_pair(false, true));
  EXPECT_EQ(normalize_label(" For You "), "foryou");
  EXPECT_EQ(normalize_label("for-you"), "foryou");
  // Coordinates alone are not enough. The first object lacks hit_owned and the second has x as a
  // string, and neither gives a point to click.
  EXPECT_EQ(point_of({{"ok", true}, {"x", 1}, {"y", 2}}), std::nullopt);
  EXPECT_EQ(point_of({{"ok", true}, {"hit_owned", true}, {"x", "1"}, {"y", 2}}), std::nullopt);
}

TEST(XDeepRead, JudgesTheClickTargetTheStatusAndTheRestoredList) {
  const Json target = {{"ok", true}, {"hit_owned", true}, {"id", "123"}, {"url", "https://x.com/a/status/123"},
                       {"x", 10},    {"y", 20.5}};
  EXPECT_EQ(validated_x_post_click_target(target, "123"), Json({{"x", 10.0}, {"y", 20.5}}));
  const struct {
    Json change;
    std::string_view error;
  } refused[] = {
      {{{"hit_owned", false}}, "X post click target is not owned by the expected timeline post"},
      {{{"url", "https://x.com/a/status/124"}}, "X post identity changed before click"},
      {{{"y", nullptr}}, "X post target is missing y"},
  };
  for (const auto& [change, error] : refused) {
    // Each row changes a fresh copy of the valid target, so one row's fault cannot cause the next
    // row's error.
    Json changed = target;
    changed.update(change);
    EXPECT_THAT([&] { validated_x_post_click_target(changed, "123"); }, ThrowsMessage<Error>(HasSubstr(error)));
  }

  const Json three = {1, 2, 3};
  // Five were asked for but only three posts exist, so requested is 3. One failed read out of
  // three leaves completed at 2 and makes the whole status not ok.
  EXPECT_EQ(x_deep_read_status(three, {{{"ok", true}}, {{"ok", true}}, {{"ok", false}}}, 5),
            Json({{"ok", false}, {"requested", 3}, {"attempted", 3}, {"completed", 2}}));
  // With a depth of 0 there was nothing to read, so an empty result list is a success.
  EXPECT_EQ(x_deep_read_status(three, Json::array(), 0)["ok"], true);
  // When the last argument is ok, the read gets the blame. When it is not, the list that could not
  // be restored is the reason, even though no successful read is shown either.
  EXPECT_EQ(x_clicked_post_result("1", "", {}, {}, {}, {{"entity", "x"}}, {{"ok", true}})["reason"],
            "post_read_failed");
  EXPECT_EQ(x_clicked_post_result("1", "", {}, {}, {}, Json::object(), {{"ok", false}})["reason"],
            "originating_list_not_restored");

  const Json search = {
      {"page_type", "search"}, {"search_query", "q"}, {"ok", true}, {"hydrated", true}, {"post_ids", {"1", "2"}}};
  // Addresses are compared as exact strings: the trailing slash alone breaks the match, although
  // both states are the same.
  EXPECT_TRUE(x_source_surface_identity_matches("https://x.com/s", search, "https://x.com/s", search));
  EXPECT_FALSE(x_source_surface_identity_matches("https://x.com/s", search, "https://x.com/s/", search));
  Json gated = search;
  // A sign-in gate on the later state rules out a match even when address, query and posts all
  // agree.
  gated["login_required"] = true;
  EXPECT_FALSE(x_source_surface_identity_matches("u", search, "u", gated));
  // One shared post is enough to anchor the list, here "2", wherever it stands in the new one. An
  // empty list shares nothing and cannot be an anchor.
  EXPECT_TRUE(x_source_surface_anchor_matches(search, {{"post_ids", {"9", "2"}}}));
  EXPECT_FALSE(x_source_surface_anchor_matches(search, {{"post_ids", Json::array()}}));
}

}  // namespace
}  // namespace vemra::x

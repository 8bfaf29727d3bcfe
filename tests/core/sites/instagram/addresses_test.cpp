#include "sites/instagram/addresses.h"

#include "util/error.h"

namespace vemra::test {
namespace {

using namespace instagram;

std::string post_or_error(std::string_view input) {
  try {
    return instagram_post_url(input);
  } catch (const Error& error) {
    return error.what();
  }
}

std::string profile_or_error(std::string_view input) {
  try {
    return instagram_profile_url(input);
  } catch (const Error& error) {
    return error.what();
  }
}

constexpr std::string_view ORIGIN_ERROR = "Instagram URL must use HTTPS on instagram.com without credentials";

TEST(InstagramAddresses, MakeEveryFormOfAPostOneCanonicalAddress) {
  const struct {
    std::string_view input;
    std::string_view expected;
  } cases[] = {
      {" ABCDE ", "https://www.instagram.com/p/ABCDE/"},
      {"ABCD", "invalid Instagram post URL or shortcode: ABCD"},
      {"AB.CDE", "invalid Instagram post URL or shortcode: AB.CDE"},
      {"https://www.instagram.com/p/ABCDE/?igsh=x#top", "https://www.instagram.com/p/ABCDE/"},
      {"https://www.instagram.com/owner/p/ABCDE/", "https://www.instagram.com/owner/p/ABCDE/"},
      {"https://instagram.com/reel/ABCDE", "https://instagram.com/reel/ABCDE"},
      {"https://www.instagram.com/p/ABCDE/comments/", "Instagram post URL must identify a post or Reel"},
      {"https://www.instagram.com/P/ABCDE/", "Instagram post URL must identify a post or Reel"},
      {"http://www.instagram.com/p/ABCDE/", ORIGIN_ERROR},
      {"https://user:pass@www.instagram.com/p/ABCDE/", ORIGIN_ERROR},
      {"https://notinstagram.com/p/ABCDE/", ORIGIN_ERROR},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(post_or_error(input), expected) << input;
  EXPECT_EQ(instagram_post_shortcode("/p/ABCDE/"), std::nullopt);
}

TEST(InstagramAddresses, MakeEveryFormOfAProfileOneCanonicalAddress) {
  const struct {
    std::string_view input;
    std::string_view expected;
  } cases[] = {
      {"@@First.Last_1", "https://www.instagram.com/first.last_1/"},
      {"explore", "invalid Instagram username or profile URL: explore"},
      {"reels", "invalid Instagram username or profile URL: reels"},
      {"..", "invalid Instagram username or profile URL: .."},
      {"https://www.instagram.com/name/reels/?x=1", "https://www.instagram.com/name/reels/"},
      {"https://www.instagram.com/Name/", "https://www.instagram.com/Name/"},
      {"https://www.instagram.com/name/tagged/", "Instagram profile URL must identify one profile or its Reels tab"},
      {"https://www.instagram.com/name/p/", "Instagram profile URL must identify one profile or its Reels tab"},
      {"https://www.instagram.com/.../", "Instagram profile URL must identify one profile or its Reels tab"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(profile_or_error(input), expected) << input;
}

}  // namespace
}  // namespace vemra::test

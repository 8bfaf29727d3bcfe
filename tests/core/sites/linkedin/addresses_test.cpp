/*
 * Checks the functions that turn ids, URLs and loosely typed words into LinkedIn addresses, post
 * ids, search types and history sections, using strings alone. The ones that only recognise an
 * address answer nullopt for a stranger. The ones that must build an address or choose a type or
 * section throw instead, and error_of captures the message for comparison.
 */
#include "sites/linkedin/addresses.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

using namespace linkedin;

// The host is compared as a whole, so a name that merely ends or begins with the site's own is
// refused. Outer spaces go and the scheme and host become lower case, while a query and fragment
// are kept.
TEST(LinkedInAddresses, TakeOnlyHttpsOnTheSiteWithoutCredentials) {
  const struct {
    std::string_view text;
    std::optional<std::string> url;
  } cases[] = {
      {"  HTTPS://WWW.LINKEDIN.COM/in/jane/  ", "https://www.linkedin.com/in/jane/"},
      {"https://linkedin.com/in/jane/?trk=x#top", "https://linkedin.com/in/jane/?trk=x#top"},
      {"http://www.linkedin.com/in/jane/", std::nullopt},
      {"https://user@www.linkedin.com/in/jane/", std::nullopt},
      {"https://notlinkedin.com/in/jane/", std::nullopt},
      {"https://www.linkedin.com.evil.test/in/jane/", std::nullopt},
      {"jane", std::nullopt},
  };
  for (const auto& [text, url] : cases) EXPECT_EQ(linkedin_https_url(text), url) << text;
}

TEST(LinkedInAddresses, BuildThePagesOfIdsAndUrls) {
  EXPECT_EQ(linkedin_profile_url(" /jane-doe/ "), "https://www.linkedin.com/in/jane-doe/");
  // An id that is already percent-encoded is not encoded again, or its % would become %25. The raw
  // "josé" is refused below.
  EXPECT_EQ(linkedin_profile_url("jos%C3%A9"), "https://www.linkedin.com/in/jos%C3%A9/");
  EXPECT_EQ(linkedin_history_url("https://www.linkedin.com/in/jane/", "experience"),
            "https://www.linkedin.com/in/jane/details/experience/");
  // A URL that already names a details section wins over the section asked for: education stays
  // although experience is passed.
  EXPECT_EQ(linkedin_history_url("https://www.linkedin.com/in/jane/details/education/", "experience"),
            "https://www.linkedin.com/in/jane/details/education/");
  EXPECT_EQ(linkedin_company_url("acme", true), "https://www.linkedin.com/company/acme/people/");
  // Extra slashes are folded and people/ is added only when absent, so a URL can go through twice
  // unchanged.
  EXPECT_EQ(linkedin_company_url("https://www.linkedin.com/company/acme///", true),
            "https://www.linkedin.com/company/acme/people/");
  EXPECT_EQ(linkedin_company_url("https://www.linkedin.com/company/acme/people/", true),
            "https://www.linkedin.com/company/acme/people/");
  // The & must be escaped, or "c" would begin a parameter of its own and the search would lose it.
  EXPECT_EQ(linkedin_search_url("people", "a b&c"),
            "https://www.linkedin.com/search/results/people/?keywords=a%20b%26c");
  for (const std::string_view bad : {"jane doe", "a/b", "josé", "http://www.linkedin.com/in/jane/"})
    EXPECT_EQ(error_of([&] { linkedin_profile_url(bad); }), fmt::format("invalid LinkedIn id: {}", bad));
}

// The id is the run of digits after the activity or share marker. In the second case "activity-x"
// has no digits, so the search goes on to the 77, and in the third the digits end before "-ab".
TEST(LinkedInAddresses, FindThePostsActivity) {
  const struct {
    std::string_view url;
    std::optional<std::string> id;
  } cases[] = {
      {"https://www.linkedin.com/feed/update/urn:li:share:123/", "123"},
      {"https://www.linkedin.com/posts/jane_activity-x-urn:li:activity:77", "77"},
      {"https://www.linkedin.com/posts/jane_hello-activity-7123-ab/", "7123"},
      {"https://www.linkedin.com/posts/jane_hello/", std::nullopt},
  };
  for (const auto& [url, id] : cases) EXPECT_EQ(linkedin_post_id_from_url(url), id) << url;
  // These are not post URLs at all, so they throw, unlike the /posts/ address above that merely
  // lacks an id.
  for (const std::string_view bad : {"https://www.linkedin.com/posts", "https://www.linkedin.com/in/jane/", "123"}) {
    EXPECT_EQ(error_of([&] { linkedin_post_url(bad); }), "LinkedIn get-posts requires a /posts/ or /feed/update/ URL");
  }
}

TEST(LinkedInAddresses, ReadTheWordsOfTypesAndSections) {
  EXPECT_EQ(linkedin_search_type({{"result_type", " Company "}}), "companies");
  // A type that is absent means people, but one given as an empty string is an error.
  EXPECT_EQ(linkedin_search_type(Json::object()), "people");
  EXPECT_EQ(error_of([] { linkedin_search_type({{"result_type", ""}}); }), "unsupported LinkedIn search type: ");
  EXPECT_EQ(linkedin_history_section({{"section", "WORK"}}), "experience");
  // A section that is not a string counts as not given, and falls back to experience.
  EXPECT_EQ(linkedin_history_section({{"section", 3}}), "experience");
  EXPECT_EQ(error_of([] {
              linkedin_history_section({{"section", "Skills"}});
            }),
            "unsupported LinkedIn history section: skills");
}

}  // namespace
}  // namespace vemra::test

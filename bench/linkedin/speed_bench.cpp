// The search and the comment at a speed that keeps every prescribed pause, against the sum of those pauses.
#include <algorithm>
#include <cmath>

#include "bench/support/report.h"
#include "config/settings.h"
#include "sites/linkedin/adapter.h"
#include "support/expectations.h"
#include "support/linkedin/linkedin_site.h"
#include "support/tab/test_tab.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr int PEOPLE = 50;
constexpr int COMMENT_CHARS = 50;
// Each wait rounded up to the step that polls for it.
constexpr Duration DOM_READY_STEP = 250ms;
constexpr Duration SCRIPT_POLL_STEP = 400ms;
constexpr Duration SCROLL_SETTLE = 350ms;
constexpr Duration ROUND_PAUSE = 900ms;

Json run(const SharedPage& page, std::string_view command, const Json& arguments) {
  const NativeSiteAdapter site = linkedin::native_adapter();
  return std::ranges::find(site.commands, command, &SiteCommand::name)->handler(page, arguments, {})["data"];
}

// A document arrives after one of the site's delays, and its content after two more.
Duration page_floor() {
  return std::max<Duration>(LinkedInSite::DELAY, DOM_READY_STEP) +
         std::max<Duration>(2 * LinkedInSite::DELAY, SCRIPT_POLL_STEP);
}

struct Search {
  double millis = 0;
  double floor_millis = 0;
};

// The collection scrolls by one step a round; where it ended tells how many rounds it took.
Search search_people(const SharedPage& page) {
  const Instant start = Clock::now();
  const Json found = run(page, "search", {{"query", "data analyst"}, {"num", PEOPLE}});
  const double millis = static_cast<double>(to_millis(Clock::now() - start));
  EXPECT_EQ(found["count"], PEOPLE) << found;
  const Json geometry = page->evaluate_json("({y: scrollY, height: innerHeight})");
  const double step = std::clamp(std::floor(geometry["height"].get<double>() * 0.8), 320.0, 900.0);
  const auto scrolls = static_cast<int>(std::ceil(geometry["y"].get<double>() / step));
  const Duration pages = (PEOPLE / 10 - 1) * LinkedInSite::DELAY;
  const Duration floor = page_floor() + scrolls * (SCROLL_SETTLE + ROUND_PAUSE) + pages;
  return {millis, static_cast<double>(to_millis(floor))};
}

TEST(LinkedInSpeed, SearchForFiftyPeopleAtTenCardsAScroll) {
  TlsServer server;
  LinkedInSite site(server);
  const TestTab tab(server);
  Search last;
  bench::compare(
      {.name = "search for 50 people, against its pauses", .at_most = 1.15, .rounds = 3},
      [&] { return (last = search_people(tab.page())).millis; }, [&] { return last.floor_millis; });
}

// Focusing, typing a character at a time, and seeing the comment: the site shows it after its delay, which the
// observation after the click rounds up to its step.
double comment_floor_millis() {
  const Duration focus = 150ms;
  const Duration typing = COMMENT_CHARS * 30ms;
  const Duration observing = std::max<Duration>(LinkedInSite::DELAY, 500ms);
  return static_cast<double>(to_millis(page_floor() + focus + typing + observing));
}

TEST(LinkedInSpeed, CommentOfFiftyCharacters) {
  TlsServer server;
  LinkedInSite site(server);
  const TestTab tab(server);
  int round = 0;
  const auto comment = [&] {
    const std::string text = fmt::format("{:0>{}}", ++round, COMMENT_CHARS);
    const Json input = {{"post", "https://www.linkedin.com/feed/update/urn:li:activity:7100000000000000001/"},
                        {"text", text}};
    EXPECT_EQ(run(tab.page(), "comment", input)["status"], "committed");
  };
  bench::compare({.name = "comment of 50 characters, against its pauses", .at_most = 1.2, .rounds = 3},
                 bench::timed(comment), comment_floor_millis);
}

}  // namespace
}  // namespace vemra::test

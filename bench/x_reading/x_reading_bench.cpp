#include "bench/support/report.h"
#include "sites/common/skills/learning_tools.h"
#include "sites/x/tools/tools.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/x/x_site.h"

namespace vemra::test {
namespace {

constexpr int64_t POSTS = 20;
constexpr int64_t DEEP = 5;
constexpr int64_t REPLIES = 8;
constexpr int KNOWN_POSTS = 5000;
constexpr int64_t COLLECTED = 100;

Duration polled(Duration wait, Duration step) {
  return (wait + step - 1ns) / step * step;
}

// The pauses that the search and its deep read prescribe on this path, each wait rounded up to the step that polls
// for it, and the fixture's own delays as those steps see them. `replies_pages` is how many pages of replies each
// deep read collected.
double search_floor_millis(const Json& answer) {
  const Duration page_delay = XSite::DELAY;
  // The search page paints after its session, its own pause and a page of results.
  Duration floor = polled(page_delay + 60ms + 80ms + page_delay, 400ms);
  // Twenty results are two pages, and the collection waits 900 ms after each scroll.
  floor += (POSTS / static_cast<int64_t>(XSite::PAGE_SIZE) - 1) * 900ms;
  int64_t index = 0;
  for (const Json& post : answer["deep_posts"]) {
    // A card outside the restored view is found again from the top of the list. Its timestamp stands near the top of
    // its card, and the cards are alike in height.
    const Json& list = member(post, "close", "state");
    const double card = list["document_height"].get<double>() / list["result_count"].get<double>();
    const double stamp = static_cast<double>(index++) * card + 20;
    const double top = list["scroll_y"].get<double>();
    if (stamp < top || stamp > top + list["viewport_height"].get<double>()) floor += 350ms;
    floor += 180ms;
    // The post paints a moment after its address changes.
    floor += polled(page_delay + 40ms, 250ms);
    // Each collection of replies scrolls once (900 ms in the page) and waits 700 ms before its second read: a post
    // without replies stops there, and eight of the first post's are on its second page.
    floor += 900ms + 700ms;
    // Back on the list: the first look after the step back, and one scroll to the offset.
    floor += 250ms + (member(post, "close", "expected_scroll_y").get<int64_t>() > 0 ? 250ms : 0ms);
  }
  return static_cast<double>(to_millis(floor));
}

TEST(XReading, SearchWithDeepReads) {
  TlsServer server;
  const XSite site(server);
  const TestTab tab(server);
  use_desktop_window(*tab.page());
  ToolContext context("deep", home() / "deep");
  const Tools tools = x::x_tools(tab.page());
  Json answer;
  const double millis = bench::timed([&] {
    answer = parse_json(
        find_tool(tools, "search")
            ->call({{"query", "brew"}, {"filter", "latest"}, {"num", POSTS}, {"deep", DEEP}, {"num_comments", REPLIES}},
                   context)
            .flat_text());
  })();
  EXPECT_EQ(answer["deep_status"]["completed"], DEEP) << answer["deep_posts"].dump();
  bench::report_ratio({.name = "search of 20 latest posts with 5 deep reads, against its pauses", .at_most = 1.2},
                      millis, search_floor_millis(answer));
}

Json archived_post(int index) {
  const std::string id = fmt::format("17{:017d}", index);
  return {{"note_id", "x:" + id},
          {"native_id", id},
          {"site", "x"},
          {"url", "https://x.com/someone/status/" + id},
          {"title", fmt::format("Earlier post {}", index)},
          {"media", Json::array()},
          {"archived", true},
          {"saved", false},
          {"level", "card"}};
}

double collect(const TestTab& tab, const std::string& run_id, int known) {
  ToolContext context(run_id, home() / run_id);
  context.notes().edit([&](NoteRecords& notes) {
    for (int index = 0; index < known; ++index) notes.put(fmt::format("x:17{:017d}", index), archived_post(index));
  });
  tab.page()->navigate("https://x.com/search?q=brew&src=typed_query&f=live");
  const Tools tools = scoped_site_learning_tools(tab.page(), {"x"});
  EXPECT_TRUE(eventually([&] {
    return find_tool(tools, "run_site_browser_tool")
               ->call({{"site_id", "x"},
                       {"tool_name", "searchState"},
                       {"args", {{"query", "brew"}, {"filter", "latest"}}}},
                      context)
               .flat_text()
               .find("\"results\"") != std::string::npos;
  }));
  Json posts;
  const double millis = bench::timed([&] {
    posts = parse_json(
        find_tool(tools, "run_site_browser_tool")
            ->call({{"site_id", "x"}, {"tool_name", "searchResults"}, {"args", {{"limit", COLLECTED}}}}, context)
            .flat_text());
  })();
  EXPECT_EQ(posts.size(), static_cast<size_t>(COLLECTED));
  EXPECT_FALSE(context.notes().recorded_note(fmt::format("x:{}", text_at(posts[0], "id"))).is_null());
  return millis;
}

TEST(XReading, CollectionBesideALargeArchive) {
  TlsServer server;
  XSite site(server);
  site.edit([](XContent& content) {
    for (int number = 41; number <= 120; ++number) {
      content.posts.push_back({.id = fmt::format("18{:017d}", 1000 + number),
                               .author = "coffee_lab",
                               .text = fmt::format("Later brew note {}.", number),
                               .published_at = "2026-11-30T10:00:00.000Z",
                               .likes = number,
                               .pictures = 1});
    }
  });
  const TestTab tab(server);
  use_desktop_window(*tab.page());
  const double none = collect(tab, "empty", 0);
  const double full = collect(tab, "full", KNOWN_POSTS);
  bench::report_ratio({.name = "collection of 100 results with 5,000 posts archived, against none", .at_most = 1.1},
                      full, none);
}

}  // namespace
}  // namespace vemra::test

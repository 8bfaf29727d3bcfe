#include "bench/support/report.h"
#include "sites/registry.h"
#include "support/dy/douyin_site.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

constexpr size_t CARDS = 30;

Duration polled(Duration wait, Duration step) {
  return (wait + step - 1ns) / step * step;
}

Json run_command(const TestTab& tab, std::string_view name, const Json& arguments) {
  const NativeSiteAdapter row = find_native_site_adapter("dy").value();
  return std::ranges::find(row.commands, name, &SiteCommand::name)->handler(tab.page(), arguments, {});
}

// The search address draws its results after the page's own pause and two answers of its server, which the transition
// wait reads every 400 ms (its load wait reads the old document's state at once, and costs nothing); then each scroll
// down pauses 1200 ms, and each small move up that follows a scroll that brought nothing 700 ms. How many of each it
// takes is the feed's to decide, by when it loads more.
double search_floor_millis(const std::vector<DouyinInput>& input) {
  const Duration transition = polled(3 * DouyinSite::DELAY, 400ms);
  Duration scrolling{};
  for (const DouyinInput& event : input) {
    if (event.type == "scroll") scrolling += event.target == "down" ? 1200ms : 700ms;
  }
  return double(to_millis(transition + scrolling));
}

TEST(DouyinBench, SearchOfThirtyCards) {
  TlsServer server;
  DouyinSite site(server);
  const TestTab tab(server);
  tab.page()->navigate("https://www.douyin.com/");
  // Once, so that the browser has the site's script and the run records their folders.
  run_command(tab, "search", {{"query", "热身"}, {"num", 1}});
  std::this_thread::sleep_for(500ms);
  const size_t earlier = site.input().size();
  Json reply;
  const double millis = bench::timed([&] {
    reply = run_command(tab, "search", {{"query", "咖啡"}, {"num", CARDS}});
  })();
  EXPECT_EQ(reply["data"]["count"], CARDS);
  // The page reports its scrolls a moment after the fact.
  std::this_thread::sleep_for(500ms);
  const std::vector<DouyinInput> input = site.input();
  bench::report_ratio({.name = "search of 30 cards, against its pauses", .at_most = 1.15}, millis,
                      search_floor_millis({input.begin() + earlier, input.end()}));
}

}  // namespace
}  // namespace vemra::test

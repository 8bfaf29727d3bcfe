#include "bench/support/report.h"
#include "net/http.h"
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
double search_floor_millis(const std::vector<SiteInput>& input) {
  const Duration transition = polled(3 * DouyinSite::DELAY, 400ms);
  Duration scrolling{};
  for (const SiteInput& event : input) {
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
  const std::vector<SiteInput> input = site.input();
  bench::report_ratio({.name = "search of 30 cards, against its pauses", .at_most = 1.15}, millis,
                      search_floor_millis({input.begin() + earlier, input.end()}));
}

// Each work's page names its work after the page's own pause, two answers of its server and another pause, which the
// named wait reads every 400 ms; each pass over the comments that did not yet hold enough asks the panel for a step,
// which waits 500 ms, and pauses 650 ms. Then the media: the time that the HTTP client alone takes for the same files.
double get_videos_floor_millis(const std::vector<SiteInput>& input, size_t works, double transfers_millis) {
  Duration waits = int(works) * polled(4 * DouyinSite::DELAY, 400ms);
  for (const SiteInput& event : input) {
    if (event.type == "scroll" && event.target == "comments") waits += 500ms + 650ms;
  }
  return double(to_millis(waits)) + transfers_millis;
}

TEST(DouyinBench, GetVideosOfTenWorksWithMediaAndComments) {
  constexpr size_t WORKS = 10;
  TlsServer server;
  DouyinSite site(server);
  const TestTab tab(server);
  tab.page()->navigate("https://www.douyin.com/");
  run_command(tab, "get-videos", {{"videos", {site.work(11).id}}, {"num_comments", 0}});
  std::this_thread::sleep_for(500ms);
  const size_t earlier = site.input().size();
  Json videos = Json::array();
  for (size_t index = 0; index < WORKS; ++index) videos.push_back(site.work(index).id);
  Json reply;
  const double millis = bench::timed([&] {
    reply = run_command(tab, "get-videos", {{"videos", videos}, {"num_comments", 8}, {"download_media", true}});
  })();
  EXPECT_EQ(reply["data"]["failures"], 0) << reply["data"].dump().substr(0, 2000);
  std::this_thread::sleep_for(500ms);
  const std::vector<SiteInput> input = site.input();

  const double transfers = bench::timed([&] {
    for (size_t index = 0; index < WORKS; ++index) {
      const DouyinWork work = site.work(index);
      http_send({.url = fmt::format("https://{}/obj/{}.jpeg", DouyinSite::PICTURE_HOST, work.id)});
      http_send({.url = fmt::format("https://{}{}", DouyinSite::VIDEO_HOST, work.video_path())});
    }
  })();
  bench::report_ratio({.name = "get_videos of 10 works with media and 8 comments, against its pauses", .at_most = 1.2},
                      millis, get_videos_floor_millis({input.begin() + earlier, input.end()}, WORKS, transfers));
}

}  // namespace
}  // namespace vemra::test

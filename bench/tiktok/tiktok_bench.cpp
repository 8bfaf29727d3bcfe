#include "bench/support/report.h"
#include "media/processor.h"
#include "net/http.h"
#include "sites/tiktok/commands.h"
#include "sites/tiktok/tools/media.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/tiktok/tiktok_site.h"

namespace vemra::test {
namespace {

constexpr size_t CARDS = 30;

Duration polled(Duration wait, Duration step) {
  return (wait + step - 1ns) / step * step;
}

Json run_command(const TestTab& tab, std::string_view name, const Json& arguments) {
  for (const SiteCommand& row : tiktok::tiktok_commands())
    if (row.name == name) return row.handler(tab.page(), arguments, {});
  throw Error("no command {}", name);
}

// The search waits for the results that the page draws after its own pause and two answers of its server, reading
// them every 400 ms; then each round that does not yet hold the cards scrolls and pauses 1100 ms. How many rounds that
// takes is the grid's to decide, by when it loads more: each scroll reaches the page as one scroll event.
double search_floor_millis(size_t scrolls) {
  constexpr Duration SITE_DELAY = std::chrono::milliseconds(TikTokSite::DELAY_MS);
  const Duration transition = polled(3 * SITE_DELAY, 400ms);
  return double(to_millis(transition + int(scrolls) * 1100ms));
}

size_t scrolls_of(const TikTokSite& site) {
  return size_t(std::ranges::count(site.input(), std::string("scroll"), &SiteInput::type));
}

TEST(TikTokBench, SearchOfThirtyCards) {
  TlsServer server;
  TikTokSite site(server);
  const TestTab tab(server);
  tab.page()->navigate("https://www.tiktok.com/");
  Json reply;
  const double millis = bench::timed([&] {
    reply = run_command(tab, "search", {{"query", "cats"}, {"num", CARDS}});
  })();
  EXPECT_EQ(reply["data"]["count"], CARDS);
  bench::report_ratio({.name = "search of 30 cards, against its pauses", .at_most = 1.15}, millis,
                      search_floor_millis(scrolls_of(site)));
}

TEST(TikTokBench, VideoDownloadOfOneHundredMebibytes) {
  TlsServer server;
  TikTokSite site(server);
  const TestTab tab(server);
  tab.page()->navigate("https://www.tiktok.com/");
  std::string bytes = site.video_bytes();
  bytes.resize(100 << 20, 'v');
  site.set_video_bytes(bytes);
  const std::string url = "https://v16-webapp.tiktokv.com/video/tos/7300000000000000001.mp4";
  const MediaProcessor processor(home() / "site_media");
  int round = 0;
  bench::compare(
      {.name = "download of a 100 MiB video, against the bare transfer", .at_most = 1.1, .rounds = 5},
      [&] {
        return bench::timed([&] {
          const Path saved = tiktok::download_file(
              {processor, *tab.page()},
              {.url = url, .kind = MediaKind::Video, .max_bytes = MAX_VIDEO_BYTES, .hosts = &tiktok::media_hosts()},
              std::to_string(++round), "video.mp4");
          EXPECT_EQ(fs::file_size(saved), bytes.size());
        })();
      },
      [&] { return bench::timed([&] { EXPECT_EQ(http_send({.url = url}).body.size(), bytes.size()); })(); });
}

}  // namespace
}  // namespace vemra::test

#include "bench/support/report.h"
#include "sites/common/actions/action_store.h"
#include "sites/registry.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/x/x_site.h"

namespace vemra::test {
namespace {

constexpr int RECEIPTS = 10'000;

Duration polled(Duration wait, Duration step) {
  return (wait + step - 1ns) / step * step;
}

// The post page paints after its first pause, the post's request and its own pause, as the 400 ms wait sees it; the
// like shows after the site has taken it, which the read-back sees at its second read, 500 ms after the click.
double like_floor_millis() {
  const Duration painted = 60ms + XSite::DELAY + 40ms;
  return static_cast<double>(to_millis(polled(painted, 400ms) + 500ms));
}

// The home page paints after its session and a first pause, as the composer's 400 ms wait sees it; the composer
// settles 150 ms after its click; each character is followed by the page session's 30 ms keystroke pause, and the
// draft confirms at its first read; the post shows once the site has taken it and paused, which the read-back sees
// at its 500 ms step.
double post_floor_millis(size_t chars) {
  const Duration typed = static_cast<int64_t>(chars) * 30ms;
  return static_cast<double>(to_millis(polled(60ms, 400ms) + 150ms + typed + polled(XSite::DELAY + 300ms, 500ms)));
}

double like(const TestTab& tab, std::string_view post) {
  const NativeSiteAdapter row = *find_native_site_adapter("x");
  const SiteCommand& command = *std::ranges::find(row.commands, "like", &SiteCommand::name);
  Json answer;
  const double millis = bench::timed([&] { answer = command.handler(tab.page(), {{"post", post}}, {})["data"]; })();
  EXPECT_EQ(answer["status"], "committed") << answer;
  return millis;
}

TEST(XWrites, Like) {
  TlsServer server;
  const XSite site(server);
  const TestTab tab(server);
  use_desktop_window(*tab.page());
  const double millis = like(tab, "1800000000000000003");
  bench::report_ratio({.name = "like of a post, against its pauses", .at_most = 1.2}, millis, like_floor_millis());

  const ActionStore store = ActionStore::open_default();
  for (int index = 0; index < RECEIPTS; ++index) {
    store.create_draft(fmt::format("x:like:someone:{}", index),
                       {.platform = "x",
                        .action = SocialActionKind::Like,
                        .target = {std::to_string(index), fmt::format("https://x.com/i/status/{}", index)},
                        .actor = {"someone", "@someone"}});
  }
  const double crowded = like(tab, "1800000000000000004");
  bench::report_ratio({.name = "the same with 10,000 receipts in the store, against none", .at_most = 1.1}, crowded,
                      millis);
}

TEST(XWrites, Post) {
  TlsServer server;
  const XSite site(server);
  const TestTab tab(server);
  use_desktop_window(*tab.page());
  const std::string text = "Fifty characters of a post, typed one by one: yes.";
  ASSERT_EQ(text.size(), 50u);
  const NativeSiteAdapter row = *find_native_site_adapter("x");
  const SiteCommand& command = *std::ranges::find(row.commands, "post", &SiteCommand::name);
  Json answer;
  const double millis = bench::timed([&] { answer = command.handler(tab.page(), {{"text", text}}, {})["data"]; })();
  EXPECT_EQ(answer["status"], "committed") << answer;
  bench::report_ratio({.name = "post of 50 characters, against its pauses", .at_most = 1.2}, millis,
                      post_floor_millis(text.size()));
}

}  // namespace
}  // namespace vemra::test

// The search and the comment through the command table on the real clock, against the pauses that they must make.
#include "bench/support/report.h"
#include "sites/instagram/adapter.h"
#include "support/expectations.h"
#include "support/instagram/instagram_site.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr size_t POSTS = 10;
constexpr int COMMENT_CHARS = 50;
// The page script's own polling step, and the time that a grid must hold still.
constexpr Duration POLL = 400ms;
constexpr Duration SETTLED = 800ms;

Duration rounded_up(Duration wait, Duration step) {
  return step * ((wait + step - 1ms) / step);
}

Json run(const SharedPage& page, std::string_view command, const Json& arguments) {
  const NativeSiteAdapter row = instagram::native_adapter();
  return std::ranges::find(row.commands, command, &SiteCommand::name)->handler(page, arguments, {})["data"];
}

// The grid shows after the session, the search and its own pause; it is trusted once it held still, at the next
// reading. Each opened post mounts after its request, and is read at the next reading. Its comments and its closing
// need no wait of their own, but each page that the grid draws as cards scroll into view must hold still again before
// the grid is trusted after a close.
double search_floor_millis(size_t grid_pages) {
  const Duration grid = rounded_up(3 * InstagramSite::DELAY + SETTLED, POLL);
  const Duration regrown = rounded_up(InstagramSite::DELAY + SETTLED, POLL);
  const Duration post = rounded_up(InstagramSite::DELAY, POLL);
  return static_cast<double>(to_millis(grid + (grid_pages - 1) * regrown + POSTS * post));
}

size_t grid_pages_drawn(const InstagramSite& site) {
  return std::ranges::count_if(site.input(), [](const SiteInput& input) { return input.type == "grid"; });
}

// The post's page is read once it has mounted; the two baseline readings are half a second apart; the editor gets a
// moment after its click; each character takes 30 ms; the new comment shows after the site's pause and is read at the
// next observation.
double comment_floor_millis() {
  const Duration post = rounded_up(2 * InstagramSite::DELAY, POLL);
  const Duration observing = rounded_up(2 * InstagramSite::DELAY + 300ms, 500ms);
  return static_cast<double>(to_millis(post + 500ms + 150ms + COMMENT_CHARS * 30ms + observing));
}

TEST(Instagram, SearchOfTenPostsWithEightComments) {
  TlsServer server;
  InstagramSite site(server);
  const TestTab tab(server);
  std::vector<double> floors;
  const auto search = [&] {
    const size_t pages_before = grid_pages_drawn(site);
    const Json result = run(tab.page(), "search", {{"query", "coffee"}, {"num", POSTS}, {"num_comments", 8}});
    EXPECT_EQ(result["count"], POSTS);
    EXPECT_FALSE(result.contains("ok")) << result;
    // The page reports a moment after the fact.
    EXPECT_TRUE(eventually([&] { return grid_pages_drawn(site) > pages_before; }));
    floors.push_back(search_floor_millis(grid_pages_drawn(site) - pages_before));
  };
  bench::compare({.name = "search of 10 posts with 8 comments, against its pauses", .at_most = 1.2, .rounds = 3},
                 bench::timed(search), [&] { return floors.back(); });
}

TEST(Instagram, CommentOfFiftyCharacters) {
  TlsServer server;
  InstagramSite site(server);
  const TestTab tab(server);
  size_t post = 0;
  const auto comment = [&] {
    const Json input = {{"post", site.post(post++).url()}, {"text", encode_utf8(std::u32string(COMMENT_CHARS, U'a'))}};
    const Json result = run(tab.page(), "comment", input);
    EXPECT_EQ(result["status"], "committed") << result;
  };
  bench::compare({.name = "comment of 50 characters, against its pauses", .at_most = 1.2, .rounds = 3},
                 bench::timed(comment), comment_floor_millis);
}

}  // namespace
}  // namespace vemra::test

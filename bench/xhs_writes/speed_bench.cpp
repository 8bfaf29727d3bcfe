#include "bench/support/report.h"
#include "sites/xhs/commands/handlers.h"
#include "sites/xhs/publish/creator_page.h"
#include "sites/xhs/publish/publish.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/xhs/creator_site.h"
#include "support/xhs/xhs_site.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr int COMMENT_CHARS = 50;

// The prescribed pauses, with each wait and each of the site's delays rounded up to the step that polls for it.
double comment_floor_millis() {
  const Duration login = 250ms;
  // The page script lets a note's body settle for at least a second, whatever shorter time it is asked for.
  const Duration note_settling = 1000ms;
  const Duration comments_settling = 1250ms;
  const Duration typing = 250ms + COMMENT_CHARS * 30ms;
  const Duration observing = 500ms;
  return static_cast<double>(to_millis(login + note_settling + comments_settling + typing + observing));
}

TEST(XhsWrites, CommentOfFiftyCharacters) {
  TlsServer server;
  XhsSite site(server);
  site.set({.composer = SiteComposer::Works});
  const TestTab tab(server);
  size_t note = 0;
  const auto comment = [&] {
    const Json input = {{"note", site.note(note++).url()}, {"text", encode_utf8(std::u32string(COMMENT_CHARS, U'好'))}};
    EXPECT_EQ(xhs::run_comment(tab.page(), input, {})["data"]["status"], "committed");
  };
  bench::compare({.name = "comment of 50 characters, against its pauses", .at_most = 1.2, .rounds = 3},
                 bench::timed(comment), comment_floor_millis);
}

bench::Sample state_reading_with_pictures_of(size_t bytes, const SharedPage& page) {
  const Path picture = home() / "picture.jpg";
  write_file(picture, std::string(bytes, 'x'));
  xhs::prepare_publish(*page, {"标题", "正文", std::vector<std::string>(18, picture)});
  return bench::timed([page] { xhs::creator_state(*page); }, 20);
}

TEST(XhsWrites, CreatorStateWithLargePictures) {
  TlsServer server;
  const CreatorSite site(server);
  const TestTab tab(server);
  const bench::Sample large = state_reading_with_pictures_of(20 << 20, tab.page());
  const bench::Sample small = state_reading_with_pictures_of(100, tab.page()->create_background_sibling("about:blank"));
  bench::compare({.name = "creator state with 18 pictures of 20 MiB, against small ones", .at_most = 2}, large, small);
}

}  // namespace
}  // namespace vemra::test

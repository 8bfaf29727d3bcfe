#include "ready_front_end.h"
#include "util/files.h"

namespace vemra::test {
namespace {

struct Posts : ReadyFrontEnd {
  void show(std::string answer) {
    show_answer(std::move(answer));
    const Path media = page.run_dir() / "site_media";
    write_file(media / "a picture.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="40"/>)");
    write_file(media / "clip.mp4", read_file(fixture_path("front_end/clip.mp4")));
    page.archive_posts(parse_json(read_file(fixture_path("front_end/posts.json"))));
  }
};

TEST_F(Posts, CitationsBecomePillsThatShowTheCardAndOpenTheViewer) {
  show("[Tents](note:gallery), https://mp.weixin.qq.com/s/guide#top, [gone](note:unknown), [a](https://other.test/b)");
  EXPECT_THAT(page.texts_of(".note-cite__label"), ElementsAre("Tents", "A guide"));
  EXPECT_THAT(page.text_of(".conv-answer"), HasSubstr("gone, https://other.test/b"));

  page.hover(".note-cite");
  EXPECT_EQ(page.text_of(".note-cite-pop .note-card__title"), "Seven days in a tent");
  page.click(".note-cite");
  page.wait_until("document.querySelector('.note-gallery__frame img')?.naturalWidth");
  EXPECT_EQ(page.text_of(".note-comment--reply .note-comment--reply .note-comment__text"), "Thanks!");
  page.click(".note-gallery__nav--next");
  EXPECT_EQ(page.text_of(".note-gallery__frame:not([hidden]) .note-media__unavailable"), "image unavailable");
  page.press({TestWindow::ESCAPE});
  page.wait_until_gone(".note-viewer");

  page.click("[data-note-cite=article]");
  EXPECT_THAT(page.texts_of(".note-article-content > p"), ElementsAre("Before", "After"));
  page.wait_until("document.querySelector('.note-article-image img').naturalWidth");
}

TEST_F(Posts, AVideoIsReadOnlyToBePlayedAndPlaysOnThroughARender) {
  show("an answer");
  page.click(".social-materials__summary");
  EXPECT_EQ(page.count("video"), 0);
  page.click("[data-note-play]");
  page.wait_until("(window.video = document.querySelector('.note-media__video'))?.currentTime > 0");

  page.run("video.focus(); window.address = video.src;");
  page.press({TestWindow::ENTER});
  const double paused_at = page.wait_until("video.paused && video.currentTime");
  page.press({TestWindow::RIGHT});
  page.wait_until(fmt::format("!video.seeking && video.currentTime > {}", paused_at + 4));
  page.click("#sidebar-toggle");
  EXPECT_EQ(page.evaluate("video.isConnected"), true);

  page.click("#sidebar-toggle");
  page.click("#sidebar-new");
  EXPECT_EQ(page.evaluate("fetch(address).then(() => 'kept', () => 'revoked')"), "revoked");
}

TEST_F(Posts, AWebLinkOpensOnceInTheBrowserAndNoLinkNavigates) {
  show(
      "[relative](other.html) [host](//other.test/) [mail](mailto:a@other.test) [web](HTTPS://other.test/a) "
      "[episode](note:podcast:one)");
  for (int link = 1; link <= 4; ++link) page.click(fmt::format(".conv-answer a:nth-of-type({})", link));
  page.click(".note-cite");
  page.click(".note-podcast-source");

  EXPECT_TRUE(eventually([&] { return page.opened().size() >= 2; }));
  EXPECT_THAT(page.opened(), ElementsAre("https://other.test/a", "https://podcast.test/one"));
  EXPECT_EQ(page.evaluate("location.href"), "vemra://app/index.html");
}

TEST_F(Posts, AnAnswerLoadsThePicturesOfItsPostsByTheirVeryAddress) {
  server.serve("images.test", [](const Request&, Response& response) { response.send(404); });
  show("![ours](http://images.test/a%2Fb.png?sign=1) ![other](http://images.test/other.png)");

  EXPECT_THAT(page.texts_of(".conv-answer a"), ElementsAre("http://images.test/other.png"));
  EXPECT_TRUE(eventually([&] { return !server.requests("images.test").empty(); }));
  for (const Request& request : server.requests("images.test")) EXPECT_EQ(request.path, "/a%2Fb.png");
}

}  // namespace
}  // namespace vemra::test

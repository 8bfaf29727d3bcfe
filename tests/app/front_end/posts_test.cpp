/*
 * Checks how archived posts appear around an answer: citation pills, hover cards, the viewer,
 * video playback, pictures and outgoing links. Posts::show prepares the ground for all of them.
 * ViewerOverAPreview builds on it and holds back each read of the video file, so that its two
 * tests can decide whether the hover preview or the viewer gets its data first.
 */
#include "ready_front_end.h"
#include "util/files.h"

namespace vemra::test {
namespace {

struct Posts : ReadyFrontEnd {
  void show(std::string answer) {
    show_answer(std::move(answer));
    // The run's folder belongs to the task that show_answer ran, so the files can only follow it.
    // The posts come last, when the media they refer to exist.
    const Path media = page.run_dir() / "site_media";
    write_file(media / "a picture.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="40"/>)");
    write_file(media / "clip.mp4", read_file(fixture_path("front_end/clip.mp4")));
    page.archive_posts(parse_json(read_file(fixture_path("front_end/posts.json"))));
  }
};

TEST_F(Posts, CitationsBecomePillsThatShowTheCardAndOpenTheViewer) {
  // Only the first two become pills: a note's id and the plain address of an archived post, even
  // with a fragment. The unknown note keeps just its word "gone", and the ordinary link shows its
  // address instead of its label.
  show("[Tents](note:gallery), https://mp.weixin.qq.com/s/guide#top, [gone](note:unknown), [a](https://other.test/b)");
  EXPECT_THAT(page.texts_of(".note-cite__label"), ElementsAre("Tents", "A guide"));
  EXPECT_THAT(page.text_of(".conv-answer"), HasSubstr("gone, https://other.test/b"));

  page.hover(".note-cite");
  EXPECT_EQ(page.text_of(".note-cite-pop .note-card__title"), "Seven days in a tent");
  page.click(".note-cite");
  // naturalWidth stays 0 until the picture has loaded, so this waits for the file itself and not
  // only for its element.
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
  // The element is kept in window.video for the steps below. If a render replaced it, isConnected
  // would turn false.
  page.wait_until("(window.video = document.querySelector('.note-media__video'))?.currentTime > 0");

  page.run("video.focus(); window.address = video.src;");
  page.press({TestWindow::ENTER});
  // The wait returns the value that ended it, here the position in seconds. After a pause at 1.5
  // the arrow key has to carry the video past 5.5.
  const double paused_at = page.wait_until("video.paused && video.currentTime");
  page.press({TestWindow::RIGHT});
  page.wait_until(fmt::format("!video.seeking && video.currentTime > {}", paused_at + 4));
  page.click("#sidebar-toggle");
  EXPECT_EQ(page.evaluate("video.isConnected"), true);

  page.click("#sidebar-toggle");
  page.click("#sidebar-new");
  // Leaving the answer has to release the video's address, so fetching it is expected to be
  // rejected.
  EXPECT_EQ(page.evaluate("fetch(address).then(() => 'kept', () => 'revoked')"), "revoked");
}

TEST_F(Posts, AWebLinkOpensOnceInTheBrowserAndNoLinkNavigates) {
  show(
      "[relative](other.html) [host](//other.test/) [mail](mailto:a@other.test) [web](HTTPS://other.test/a) "
      "[episode](note:podcast:one)");
  for (int link = 1; link <= 4; ++link) page.click(fmt::format(".conv-answer a:nth-of-type({})", link));
  page.click(".note-cite");
  page.click(".note-podcast-source");

  // Links open with a delay, so two are awaited first. The exact comparison then rules out a third
  // and shows that the scheme was put in lower case.
  EXPECT_TRUE(eventually([&] { return page.opened().size() >= 2; }));
  EXPECT_THAT(page.opened(), ElementsAre("https://other.test/a", "https://podcast.test/one"));
  EXPECT_EQ(page.evaluate("location.href"), "vemra://app/index.html");
}

TEST_F(Posts, AnAnswerLoadsThePicturesOfItsPostsByTheirVeryAddress) {
  // A 404 is enough, since only the requested address matters. Decoding %2F would turn "a%2Fb.png"
  // into another path, and the picture that belongs to no post must stay a link.
  server.serve("images.test", [](const Request&, Response& response) { response.send(404); });
  show("![ours](http://images.test/a%2Fb.png?sign=1) ![other](http://images.test/other.png)");

  EXPECT_THAT(page.texts_of(".conv-answer a"), ElementsAre("http://images.test/other.png"));
  EXPECT_TRUE(eventually([&] { return !server.requests("images.test").empty(); }));
  for (const Request& request : server.requests("images.test")) EXPECT_EQ(request.path, "/a%2Fb.png");
}

// The pointer on its way to a video's card starts the card's silent preview, which reads the same file as the viewer
// that the click then opens. Here each read waits until the test lets it through, so that either may come first.
struct ViewerOverAPreview : Posts {
  static constexpr char CARD[] = ".social-materials__cards .note-card[data-note-open=video]";
  static constexpr char PREVIEW[] = "document.querySelector('.note-media__preview')";
  static constexpr char SHOWN[] = "document.querySelector('.note-viewer video')";

  ViewerOverAPreview() {
    show("an answer");
    page.click(".social-materials__summary");
    // Installed before the pointer moves, so that the preview's read is caught as heldReads[0].
    // The viewer's read becomes heldReads[1]. The real fetch starts only when an entry is called.
    page.run(R"(window.heldReads = [];
      const read = window.fetch;
      window.fetch = (file, options) => String(file).endsWith("clip.mp4")
        ? new Promise((resolve) => heldReads.push(() => resolve(read(file, options))))
        : read(file, options);)");
    page.hover(CARD);
    page.wait_until("heldReads.length === 1");
  }

  void let_read_through(int read) { page.run(fmt::format("heldReads[{}]();", read)); }
};

TEST_F(ViewerOverAPreview, ThePreviewWhoseFileArrivesAfterTheViewerOpenedStaysStill) {
  page.click(fmt::format("{} .note-card__title", CARD));
  page.wait_until("heldReads.length === 2");
  let_read_through(1);
  page.wait_until(fmt::format("{}.currentTime > 0", SHOWN));
  let_read_through(0);
  // Unless it plays, the preview leaves its card.
  page.wait_until(fmt::format("(preview => !preview || preview.currentTime > 0)({})", PREVIEW));
  // The wait above ends in either outcome, gone or playing, so a preview that wrongly plays fails
  // here at once instead of running into a timeout.
  EXPECT_EQ(page.evaluate(fmt::format("{} === null", PREVIEW)), true);
  EXPECT_EQ(page.evaluate(fmt::format("{}.paused", SHOWN)), false);
}

TEST_F(ViewerOverAPreview, TheViewerPlaysItsVideoWhenItOpensAsThePreviewStarts) {
  // A slow machine may open the viewer after the preview called play() but before its play event arrived.
  page.run(fmt::format(R"(const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () {{
      const playing = play.call(this);
      if (this.matches(".note-media__preview")) document.querySelector("{} .note-card__title").click();
      return playing;
    }};)",
                       CARD));
  // Lets the preview call the replaced play(), which clicks the card between the real call and its
  // return. The second held read then tells that the viewer has opened.
  let_read_through(0);
  page.wait_until("heldReads.length === 2");
  // Its play() was refused once the viewer paused it, which is after its play event.
  page.wait_until(fmt::format("!{}", PREVIEW));
  let_read_through(1);
  page.wait_until(fmt::format("{}.currentTime > 0", SHOWN));
}

}  // namespace
}  // namespace vemra::test

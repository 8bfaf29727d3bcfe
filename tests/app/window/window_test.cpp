/*
 * Checks the native window itself: its size, its storage, the pages it refuses to open and the
 * local files it lets its page load. Some tests start the full program and others the bare probe,
 * whose file scope is the `served` folder in the home. Content that must not run sets
 * `top.intruder`, so a test finds out whether a script ran by looking for that name in the main
 * page.
 */
#include "platform/run_process.h"
#include "probe_window.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// As an image its script does not run, but opened as a document it would. The width of 7 later
// proves that the picture really loaded.
constexpr std::string_view PICTURE = R"(<svg xmlns="http://www.w3.org/2000/svg" width="7" height="5">
  <script>top.intruder = true</script></svg>)";

TEST(Window, OpensAtItsSizeOnASecurePageAndCannotBeMadeTooSmall) {
  TestWindow window;
  EXPECT_EQ(window.evaluate("[location.href, isSecureContext, innerWidth, innerHeight]"),
            Json({"vemra://app/index.html", true, 1180, 860}));

  // Asks for less than the minimum on both sides, so the page must settle at exactly 680 by 720.
  window.resize(300, 300);
  window.wait_until("innerWidth === 680 && innerHeight === 720");
}

TEST(Window, SaysInOneLineThatThereIsNoDisplay) {
  // No `TestWindow` is opened here, so nothing gives the program a display.
  const ProcessResult result = run_process({.program = build_path("bin/vemra")});

  EXPECT_EQ(result.status.code, 1);
  EXPECT_EQ(result.errors, "vemra: cannot open a display; Vemra needs a graphical session\n");
}

TEST(Window, KeepsLocalStorageBetweenLaunches) {
  ProbeWindow window;
  window.run("localStorage.setItem('language', 'en');");
  window.restart();

  EXPECT_EQ(window.evaluate("localStorage.getItem('language')"), "en");
}

TEST(Window, NeverLeavesItsPageNorRunsAnotherInAFrame) {
  write_file(home() / "served/page.html", "<script>top.intruder = true</script>");
  write_file(home() / "served/picture.svg", PICTURE);
  ProbeWindow window;

  // Tries each address in four ways: a frame, an object, a popup and a navigation of the page
  // itself. `window.original` would be lost if the page were replaced or even reloaded at the same
  // address.
  window.run(R"(
      window.original = true;
      const html = "<script>top.intruder = true</script>";
      const urls = ["https://example.test/", "//elsewhere/index.html", "other.html", "about:blank", `file://${args}/page.html`,
                    `data:text/html,${html}`, URL.createObjectURL(new Blob([html], { type: "text/html" })),
                    __VEMRA__.fileUrl(`${args}/page.html`), __VEMRA__.fileUrl(`${args}/picture.svg`)];
      for (const url of urls) {
        document.body.append(Object.assign(document.createElement("iframe"), { src: url }));
        document.body.append(Object.assign(document.createElement("object"), { data: url }));
        open(url);
        location.href = url;
        // Each answer takes a round trip, in which the navigation is decided.
        for (let trip = 0; trip < 10; trip++) await __VEMRA__.invoke("echo", { text: "" });
      }
      Object.assign(link, { href: urls[0], target: "_blank" });)",
             (home() / "served").native());
  // A real click follows the link, since a browser may treat a user's gesture differently from a
  // script's `open`.
  window.click("#link");

  EXPECT_EQ(window.evaluate("[location.href, window.original, 'intruder' in window]"),
            Json({"vemra://app/index.html", true, false}));
}

TEST(Window, LoadsLocalFilesFromWithinTheScopeAloneAndNeverAsScripts) {
  // The name holds a space, `#`, `?`, `%` and a Chinese character. Unless `fileUrl` escapes them,
  // `#` and `?` would end the path early.
  const Path picture = home() / "served/a/图 #1?%.svg";
  write_file(picture, PICTURE);
  write_file(home() / "served/script.js", "window.intruder = true");
  write_file(home() / "auth.json", "secret");
  // The link lies within the scope but its target does not, so judging by the link's own path
  // would give the secret away.
  fs::create_symlink(home() / "auth.json", home() / "served/link.png");
  ProbeWindow window;
  // `load` resolves with the element, or with null on an error, so a refused file does not reject
  // and end the script.
  window.run(R"(
      window.served = __VEMRA__.fileUrl(args);
      window.load = (tag, src) => new Promise((resolve) => {
        const onload = ({ target }) => resolve(target), onerror = () => resolve(null);
        document.body.append(Object.assign(document.createElement(tag), { src, onload, onerror }));
      });)",
             (home() / "served").native());

  EXPECT_EQ(window.run("return (await load('img', __VEMRA__.fileUrl(args)))?.width;", picture.native()), 7);
  EXPECT_EQ(window.evaluate("fetch(`${served}/script.js?v=2`).then((reply) => reply.text())"),
            "window.intruder = true");
  // The same file that was just fetched as text must not run as a script.
  EXPECT_EQ(window.evaluate("load('script', `${served}/script.js`).then(() => 'intruder' in window)"), false);
  // The first two paths are already resolved by the URL parser in the page, while `..%2F` reaches
  // the program as it stands. A folder and a missing file get the same 403 as a forbidden one, so
  // the page cannot tell which files exist.
  for (const char* path : {"/../auth.json", "/%2e%2e/auth.json", "/..%2Fauth.json", "/link.png", "/a", "/missing"})
    EXPECT_EQ(window.run("return (await fetch(served + args)).status;", path), 403) << path;
}

}  // namespace
}  // namespace vemra::test

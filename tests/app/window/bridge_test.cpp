/*
 * Checks how a page calls native commands and hears events, from the page's side. Each test opens
 * a `ProbeWindow`, whose program offers small commands such as `echo`, `fail`, `wait` and `emit`,
 * and calls them through `window.invoke` or through script run in the page. `wait` blocks until
 * `release` is called, which lets a test hold one command open while it tries others.
 */
#include "probe_window.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// These characters break careless quoting in JSON, JavaScript or HTML: quotes, a template's `${`,
// a backslash, the line separator U+2028, a closing script tag and an emoji outside the basic
// plane.
const std::string AWKWARD_TEXT = "\"quotes\" 'and' `${more}` \\ \u2028 </script> 中文 😀\n";

TEST(Bridge, AnswersWithTheResultOrRejectsWithTheMessage) {
  ProbeWindow window;

  EXPECT_EQ(window.invoke("echo", {{"text", AWKWARD_TEXT}}), AWKWARD_TEXT);
  EXPECT_EQ(error_of([&] { window.invoke("fail", {{"text", AWKWARD_TEXT}}); }), AWKWARD_TEXT);
  EXPECT_EQ(error_of([&] { window.invoke("Echo"); }), "Command Echo not found");
  EXPECT_EQ(window.evaluate("__VEMRA__.invoke('fail', { text: 'no' }).catch((error) => typeof error)"), "string");
  // Half of a surrogate pair has no form in UTF-8, so it comes back as the replacement character.
  EXPECT_EQ(window.evaluate("__VEMRA__.invoke('echo', { text: 'half \\ud83d' })"), "half \uFFFD");
}

TEST(Bridge, HandsRawBytesOverAsAnArrayBuffer) {
  // The length is given because a string made from the literal alone would end at its first byte,
  // which is zero.
  write_file(home() / "bytes", std::string("\0\x7f\xff", 3));
  write_file(home() / "empty", "");
  ProbeWindow window;

  // Yields false instead of a list when the answer is not an ArrayBuffer, so a wrong type fails
  // the comparison, for the empty file too.
  const auto read = [&](const Path& path) {
    return window.run(R"(const buffer = await __VEMRA__.invoke("read", { path: args });
                         return buffer instanceof ArrayBuffer && [...new Uint8Array(buffer)];)",
                      path.native());
  };
  EXPECT_EQ(read(home() / "bytes"), Json({0, 127, 255}));
  EXPECT_EQ(read(home() / "empty"), Json::array());
}

TEST(Bridge, ASlowCommandHoldsUpNeitherTheWindowNorAnotherCommand) {
  ProbeWindow window;
  window.run("__VEMRA__.invoke('wait').then(() => (window.released = true));");

  window.type("#field", "typed");
  EXPECT_EQ(window.invoke("echo", {{"text", window.evaluate("field.value")}}), "typed");
  // `wait` has had no answer yet, which shows that the typing and the echo went through while it
  // was blocked.
  EXPECT_EQ(window.evaluate("'released' in window"), false);

  window.invoke("release");
  window.wait_until("window.released");
}

TEST(Bridge, OutlivesAReloadAndQuitsWhileCommandsAreUnanswered) {
  ProbeWindow window;
  // Nothing ever releases this command: its page is gone after the reload, and the program must
  // still quit cleanly while it blocks.
  window.run("__VEMRA__.invoke('wait');");
  window.reload();

  EXPECT_EQ(window.invoke("echo", {{"text", "again"}}), "again");
  EXPECT_TRUE(window.quit().succeeded());
}

TEST(Bridge, DeliversEventsUnchangedInOrderAndAheadOfTheAnswer) {
  ProbeWindow window;
  // Registered first, so its exception would keep events from the second listener if the bridge
  // let it through.
  window.run("__VEMRA__.listen('probe:event', () => { throw new Error('a careless listener'); });");

  // `stop` runs as soon as the three answers are in, so an event that came after its answer would
  // be missing from `heard`. The fourth event, sent after `stop`, must not appear.
  const Json heard = window.run(R"(
      const heard = [];
      const stop = __VEMRA__.listen("probe:event", ({ payload }) => heard.push(payload.text));
      await Promise.all(args.map((text) => __VEMRA__.invoke("emit", { text })));
      stop();
      await __VEMRA__.invoke("emit", { text: "unheard" });
      return heard;)",
                                {AWKWARD_TEXT, std::string("a\0b", 3), "last"});

  EXPECT_EQ(heard, Json({AWKWARD_TEXT, std::string("a\0b", 3), "last"}));
}

TEST(Bridge, RefusesCallsThatDoNotComeThroughTheMainPagesBridge) {
  ProbeWindow window;

  // The frame has no bridge object, so it posts straight to the native message handler. The Set
  // folds equal messages together: one message is left only if all four calls, malformed ones
  // included, are refused alike.
  const Json refusals = window.run(R"(
      const frame = document.body.appendChild(document.createElement("iframe")).contentWindow;
      const calls = [{ command: "echo", arguments: '{"text":"in"}' }, { secret: "" }, "echo", null];
      const post = (call) => frame.webkit.messageHandlers.vemra.postMessage(call).catch((error) => error.message);
      return [frame.__VEMRA__ ?? "no bridge", ...new Set(await Promise.all(calls.map(post)))];)");

  EXPECT_EQ(refusals, Json::array({"no bridge", "only the main page may call commands"}));
}

}  // namespace
}  // namespace vemra::test

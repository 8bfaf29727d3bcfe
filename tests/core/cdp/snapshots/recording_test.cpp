#include "cdp/snapshots/recording.h"

#include "../page/page_test.h"
#include "async/sleep.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

class Recording : public PageTest {
 protected:
  Recording() { show("<h1 id=heading>first</h1><script>1</script>"); }

  void record(const std::function<void()>& work) { with_snapshot_recording(page, step, true, work); }

  std::vector<Json> index() {
    const std::string text = read_file_if_exists(step / "snapshots/index.jsonl").value_or("");
    std::vector<Json> lines;
    for (const auto line : split_lines(text)) lines.push_back(parse_json(line));
    return lines;
  }

  std::string node_file(size_t position, const char* name) {
    return read_file(step / "snapshots" / text_at(index().at(position), "dir") / name);
  }

  const Path step = home() / "step";
};

TEST_F(Recording, WritesANodeOnlyWhenThePageHasVisiblyChanged) {
  record([&] {
    page.evaluate_json("1");
    page.evaluate_json("heading.title = 'undone'; heading.removeAttribute('title')");
    page.evaluate_json("heading.dataset.unseen = 1");
    page.evaluate_json("heading.textContent = 'second'");
    EXPECT_EQ(index().size(), 1);
    page.press_key("Escape");
    EXPECT_EQ(index().size(), 2);
    page.evaluate_json_raw("heading.textContent = 'last'");
    page.screenshot_png();
    EXPECT_EQ(index().size(), 2);
  });

  ASSERT_EQ(index().size(), 3);
  EXPECT_EQ(index()[2]["seq"], 3);
  EXPECT_EQ(index()[2]["url"], SITE);
  EXPECT_EQ(node_file(0, "dom.html"), R"(<html><head/><body><h1 id="heading">first</h1></body></html>)");
  EXPECT_THAT(node_file(1, "dom.raw.html"), HasSubstr("second</h1><script>1</script>"));
  EXPECT_THAT(node_file(2, "a11y.json"), HasSubstr(R"("name": "last")"));
  EXPECT_THAT(node_file(2, "screenshot_full.jpg"), StartsWith("\xFF\xD8"));
  EXPECT_EQ(page.recorder(), nullptr);
}

TEST_F(Recording, FailedWorkGetsItsFinalNodeButCancelledWorkDoesNot) {
  EXPECT_FALSE(try_within(50ms, [&] { record([] { sleep_for(NO_LIMIT); }); }));
  EXPECT_EQ(page.recorder(), nullptr);
  EXPECT_THAT(index(), IsEmpty());

  EXPECT_EQ(error_of([&] { record([] { throw Error("tool failed"); }); }), "tool failed");
  EXPECT_EQ(page.recorder(), nullptr);
  EXPECT_EQ(index().size(), 1);
}

TEST_F(Recording, NeverChangesTheOutcome) {
  const auto work = [&] { return page.evaluate_json("6 * 7"); };
  EXPECT_EQ(with_snapshot_recording(page, step, false, work), 42);
  EXPECT_FALSE(fs::exists(step));

  write_file(home() / "not-a-folder", "");
  EXPECT_EQ(with_snapshot_recording(page, home() / "not-a-folder", true, work), 42);

  record([&] { page.close(); });
}

}  // namespace
}  // namespace vemra::test

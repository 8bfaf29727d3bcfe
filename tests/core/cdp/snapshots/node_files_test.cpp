#include "cdp/snapshots/node_files.h"

#include <ctime>

#include "cdp/snapshots/ax_tree.h"
#include "cdp/snapshots/slim_dom.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

TEST(SlimDom, DropsWhatAReaderDoesNotNeed) {
  const struct {
    std::string_view html;
    std::string_view slim;
  } cases[] = {
      {"<head><title>t</title></head><header>h</header>", "<head/><header>h</header>"},
      {"a<script src=x>1</script>b<style>s</style>c<noscript>n</noscript>d<script></script>", "abcd"},
      {"<svg id=a><path/></svg><svg></svg>", "<svg id=a>…</svg><svg>…</svg>"},
      {"a<script>never closed<style>s", "a<script>never closed<style>s"},
      {"", ""},
  };
  for (const auto& [html, slim] : cases) EXPECT_EQ(slim_dom(html), slim);
}

TEST(CompactAxTree, KeepsOnlyWhatSaysSomething) {
  const Json reply = parse_json(R"({"nodes": [
    {"nodeId": "1", "role": {"value": "checkbox"}, "name": {"value": "Agree"}, "value": {"value": ""},
     "childIds": ["2"], "properties": [{"name": "checked", "value": {"value": "false"}},
       {"name": "busy", "value": {"value": false}}, {"name": "level", "value": {"value": 0}}, {"name": "owns"}]},
    {"nodeId": "2", "ignored": true},
    {"nodeId": "3", "role": {"value": "InlineTextBox"}},
    {"nodeId": "4", "role": {"value": ""}, "name": {"value": ""}, "childIds": [], "properties": []}]})");
  EXPECT_EQ(compact_ax_tree(reply), parse_json(R"({"nodes": [
    {"id": "1", "role": "checkbox", "name": "Agree", "children": ["2"], "states": {"checked": "false", "level": 0}},
    {"id": "4", "role": ""}]})"));
  EXPECT_EQ(compact_ax_tree(nullptr), parse_json(R"({"nodes": []})"));
}

TEST(SnapshotNodeFiles, AreNamedAndIndexedInLocalTime) {
  set_env("TZ", "CST-8");
  tzset();
  const Timestamp time = *parse_rfc3339("2025-03-04T01:05:03Z") + 42'713us;
  write_node(home(),
             {.seq = 7, .time = time, .url = "https://例.test/", .html = "a<style></style>", .screenshot = "J"});

  EXPECT_EQ(read_file(home() / "index.jsonl"),
            R"({"a11y_nodes":0,"dir":"00007_090503_042","dom_bytes":1,"dom_raw_bytes":16,"has_a11y":false,)"
            R"("has_full_screenshot":false,"has_screenshot":true,"seq":7,"ts":"2025-03-04T09:05:03.042713+08:00",)"
            R"("url":"https://例.test/"})"
            "\n");
  std::set<std::string> names;
  for (const auto& file : fs::directory_iterator(home() / "00007_090503_042")) names.insert(file.path().filename());
  EXPECT_THAT(names, ElementsAre("dom.html", "dom.raw.html", "screenshot.jpg"));
}

}  // namespace
}  // namespace vemra::test

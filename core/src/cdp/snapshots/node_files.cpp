#include "cdp/snapshots/node_files.h"

#include <ctime>

#include "cdp/snapshots/slim_dom.h"
#include "util/files.h"

namespace vemra {
namespace {

std::string folder_name(const SnapshotNode& node) {
  return fmt::format("{:05}_{}_{:03}", node.seq, format_local(node.time, "%H%M%S"), unix_millis(node.time) % 1000);
}

std::chrono::minutes local_offset(Timestamp time) {
  const time_t moment = unix_seconds(time);
  tm fields{};
  localtime_r(&moment, &fields);
  return std::chrono::minutes(fields.tm_gmtoff / 60);
}

// With the shortest fraction of 0, 3, 6 or 9 digits that loses nothing.
std::string local_rfc3339(Timestamp time) {
  using namespace std::chrono;
  int digits = 9;
  for (auto fraction = nanoseconds(time - floor<seconds>(time)).count(); digits > 0 && fraction % 1000 == 0;
       digits -= 3) {
    fraction /= 1000;
  }
  return format_rfc3339(time, {.fraction_digits = digits, .offset = local_offset(time)});
}

}  // namespace

void write_node(const Path& directory, const SnapshotNode& node) {
  const std::string name = folder_name(node);
  const Path folder = directory / name;
  const std::string slim_html = slim_dom(node.html);
  write_file(folder / "dom.html", slim_html);
  write_file(folder / "dom.raw.html", node.html);
  if (node.ax_tree) write_file(folder / "a11y.json", to_pretty_json(*node.ax_tree));
  if (node.screenshot) write_file(folder / "screenshot.jpg", *node.screenshot);
  if (node.full_screenshot) write_file(folder / "screenshot_full.jpg", *node.full_screenshot);

  const Json line = {{"seq", node.seq},
                     {"ts", local_rfc3339(node.time)},
                     {"url", node.url},
                     {"dir", name},
                     {"dom_bytes", slim_html.size()},
                     {"dom_raw_bytes", node.html.size()},
                     {"has_a11y", node.ax_tree.has_value()},
                     {"a11y_nodes", node.ax_tree ? array_at(*node.ax_tree, "nodes").size() : 0},
                     {"has_screenshot", node.screenshot.has_value()},
                     {"has_full_screenshot", node.full_screenshot.has_value()}};
  append_to_file(directory / "index.jsonl", to_json_text(line) + "\n");
}

}  // namespace vemra

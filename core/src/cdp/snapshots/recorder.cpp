#include "cdp/snapshots/recorder.h"

#include "async/cancellation.h"
#include "cdp/page/page_session.h"
#include "cdp/page/script_text.h"
#include "cdp/snapshots/ax_tree.h"
#include "cdp/snapshots/node_files.h"
#include "embedded/snapshot_scripts.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr int JPEG_QUALITY = 80;
// Shorter than a command's time-out, which would cost the recorded work its connection.
constexpr Duration QUERY_LIMIT = CDP_COMMAND_TIMEOUT - 5s;

template <typename Query>
std::optional<std::invoke_result_t<Query>> try_query(Query query) {
  try {
    return try_within(QUERY_LIMIT, query);
  } catch (const Error&) {
    return std::nullopt;
  }
}

Json ask_dom_watch(const PageSession& page, std::string_view function) {
  const std::string call = script_call(embedded::SNAPSHOT_SCRIPTS.at("dom_watch.js"), function);
  return try_query([&] { return page.evaluate_json_raw(call); }).value_or(Json());
}

std::optional<std::string> try_screenshot(const PageSession& page, ScreenshotArea area) {
  return try_query([&] { return page.screenshot_jpeg(JPEG_QUALITY, area); });
}

// Remembers the hash of `content`, and answers whether it is the one that was there.
bool repeats(std::optional<size_t>& last_hash, std::string_view content) {
  const size_t hash = std::hash<std::string_view>()(content);
  return std::exchange(last_hash, hash) == hash;
}

}  // namespace

void SnapshotRecorder::before_operation(const PageSession& page) {
  const auto turn = lock_.acquire();
  if (Probe probed = probe(page); probed != last_probe_) capture(page, std::move(probed));
}

void SnapshotRecorder::finish(const PageSession& page) {
  const auto turn = lock_.acquire();
  capture(page, probe(page));
}

SnapshotRecorder::Probe SnapshotRecorder::probe(const PageSession& page) {
  const Json answer = ask_dom_watch(page, "probe");
  return {integer_at(answer, "v").value_or(0), text_at(answer, "url")};
}

void SnapshotRecorder::capture(const PageSession& page, Probe probed) {
  SnapshotNode node;
  node.url = probed.url;
  last_probe_ = std::move(probed);
  node.html = as_string(ask_dom_watch(page, "html")).value_or("");
  if (repeats(last_dom_hash_, node.html)) return;
  node.screenshot = try_screenshot(page, ScreenshotArea::Viewport);
  if (node.screenshot && repeats(last_screenshot_hash_, *node.screenshot)) return;

  node.seq = ++seq_;
  node.time = now();
  node.full_screenshot = try_screenshot(page, ScreenshotArea::FullPage);
  node.ax_tree = read_ax_tree(page);
  log_failure(fmt::format("debug-snapshot: node {} failed", seq_), [&] { write_node(directory_, node); });
}

std::optional<Json> SnapshotRecorder::read_ax_tree(const PageSession& page) {
  if (!accessibility_enabled_) {
    accessibility_enabled_ = try_query([&] { return page.execute("Accessibility.enable"); }).has_value();
  }
  std::optional<Json> tree;
  log_failure(fmt::format("debug-snapshot: a11y for node {} failed", seq_), [&] {
    tree = compact_ax_tree(with_timeout(QUERY_LIMIT, [&] { return page.execute("Accessibility.getFullAXTree"); }));
  });
  return tree;
}

}  // namespace vemra

/*
 * Times a search tool call against a local test server, once with no seeded history and once with
 * 5,000 notes already stored. The first time is held against a lower bound worked out from the
 * notes that this run returned, the second against the first. The order of the runs matters: the
 * seeded history is copied from a note of the first run, and the data folder is switched between
 * them.
 */
#include "bench/support/report.h"
#include "media/background.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/history/history_store.h"
#include "sites/xhs/page/runtime.h"
#include "sites/xhs/tools/tool_sets.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/xhs/xhs_site.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

constexpr int NOTES = 20;
constexpr int KNOWN_NOTES = 5000;

struct ScanRun {
  double millis = 0;
  // The untrimmed items.
  Json notes;
};

Duration polled(Duration wait, Duration step) {
  // Rounds up to whole steps, because a poller notices a change only at its next look. A wait of
  // 900ms polled every 250ms gives four steps, so 1000ms, while 1s stays 1s.
  return (wait + step - 1ns) / step * step;
}

// The pauses that the page steps prescribe, and the site's own delays as the steps that poll for them see them.
double floor_millis(const Json& notes) {
  const Duration typing = 3 * 150ms;
  Duration floor = typing + polled(XhsSite::DELAY, 150ms);
  for (const Json& note : notes) {
    const Duration opening = 180ms + polled(XhsSite::DELAY, 150ms);
    const Duration settling = polled(1s, 250ms) + polled(900ms, 250ms);
    // Comes from the run's own record, so the bound follows what the run really waited for: three
    // rounds add 3s to that note.
    const int comment_rounds = member(note, "entity", "top_comments_wait", "rounds");
    const Duration unfolding_replies = comment_rounds * (500ms + 500ms);
    floor += opening + settling + unfolding_replies;
  }
  return static_cast<double>(to_millis(floor));
}

// Copies of a real note under other ids, in the file of a data folder that this process has not yet opened.
void start_with_history(const Json& entity) {
  xhs::HistoryEntry entry;
  entry.add_read(entity, "deep", false);
  Json notes;
  for (int index = 0; index < KNOWN_NOTES; ++index) {
    // Only the id differs between entries. It is padded to 24 hex digits, so index 4999 ends in
    // 1387 after twenty zeros.
    entry.note_id = fmt::format("{:024x}", index);
    notes[entry.note_id] = Json(stored_form(entry));
  }
  // Must come before default_path() is asked for, so that the seeded file lands in the new folder.
  set_env("VEMRA_HOME", home() / "later");
  write_json_atomic(xhs::XhsHistoryStore::default_path(), Json{{"notes", std::move(notes)}});
}

ScanRun run_search(TlsServer& server, const std::string& run_id) {
  const XhsSite site(server);
  const TestTab tab(server);
  tab.page()->navigate(xhs::xhs_home_url());
  xhs::XhsPageRuntime(*tab.page()).login_gate(xhs::Navigation::Forbidden);
  ToolContext context(run_id, home() / run_id);
  context.media_generation = begin_background_media_generation(context.run_dir);
  const Tools tools = xhs::xhs_macro_tools_with_llm_provider(tab.page(), nullptr);

  Json lean;
  const double millis = bench::timed([&] {
    lean = parse_json(find_tool(tools, "search")->call({{"query", "咖啡"}, {"num_notes", NOTES}}, context).flat_text());
  })();
  EXPECT_EQ(load_notes(context.run_dir).size(), NOTES);
  // The tool's reply only names a file that holds the full notes. Reading it here keeps that work
  // out of the measured time.
  return {millis, read_json_file(text_at(lean["artifact"], "path"))["notes"]};
}

TEST(XhsScan, SearchOfTwentyNotes) {
  TlsServer server;
  const ScanRun fresh = run_search(server, "fresh");
  bench::report_ratio({.name = "search of 20 notes, against its pauses", .at_most = 1.15}, fresh.millis,
                      floor_millis(fresh.notes));

  start_with_history(fresh.notes[0]["entity"]);
  const ScanRun later = run_search(server, "seasoned");
  // The sum of 5,020 holds only if the seeded file was really loaded and none of the 20 found
  // notes shares an id with a copy.
  EXPECT_EQ(xhs::XhsHistoryStore::open_default().snapshot().size(), KNOWN_NOTES + NOTES);
  bench::report_ratio({.name = "the same with 5,000 notes in the history, against none", .at_most = 1.1}, later.millis,
                      fresh.millis);
}

}  // namespace
}  // namespace vemra::test

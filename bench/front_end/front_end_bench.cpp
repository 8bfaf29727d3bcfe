// How the page keeps up with a long run, and with a long history.
#include <gtest/gtest.h>

#include "bench/support/report.h"
#include "embedded/probes.h"
#include "support/temporary_home.h"
#include "support/window/test_window.h"
#include "util/files.h"
#include "util/time.h"

namespace vemra::bench {
namespace {

// The embedded script is an expression whose value holds the probes by name; the parentheses make
// the member access apply to all of it. The arguments reach the probe as args.
Json probe(test::TestWindow& window, std::string_view name, const Json& arguments = nullptr) {
  return window.run(fmt::format("return ({}).{}(args);", embedded::PROBES.at("probes.js"), name), arguments);
}

Json task_record(std::string_view id, std::string_view status) {
  // The answer of a completed task cites post-0, the id that post_record gives its first post. Any
  // other status leaves final_text null.
  return {{"task_id", id},
          {"task", fmt::format("Which tent do owners recommend? 哪款帐篷值得买？ {}", id)},
          {"sites", {"github"}},
          {"status", status},
          {"created_at", unix_millis()},
          {"final_text", status == "completed" ? Json("The **first** one, says [a post](note:post-0).") : Json()}};
}

Json post_record(int number) {
  return {{"note_id", fmt::format("post-{}", number)},
          {"site", "xhs"},
          {"title", fmt::format("川西徒步 {} 天，轻量化帐篷真实体验", number)},
          {"content", std::string(600, 'x')},
          {"url", fmt::format("https://www.xiaohongshu.com/explore/{}", number)},
          {"author", {{"name", "山野阿木"}}},
          {"posted_at", unix_millis()},
          {"stats", {{"likes", 1234}, {"collects", 56}, {"comments", 7}}},
          {"comments", Json::array_t(5, {{"author", "小鹿"}, {"text", "请问抗风怎么样？"}})}};
}

// The window, showing a task of that many records. Each post is in the archive and in one tool result.
struct StagedTask {
  // The files are staged inside the initialiser because the window reads them when it starts.
  // Construction ends once all the cards are drawn, so a probe meets a filled page. That needs at
  // least 2 * posts - 1 rows, since every second row can carry a post.
  StagedTask(std::string_view status, int rows, int posts) : window(stage(status, rows, posts)) {
    window.click("[data-task-id=task]");
    window.wait_for(".activity-toggle");
    window.wait_until(fmt::format("document.querySelectorAll('.note-card').length === {}", posts));
  }

  static Path stage(std::string_view status, int rows, int posts) {
    Json notes = Json::array();
    Json events = Json::array();
    for (int row = 0; row < rows; ++row) {
      Json& event = events.emplace_back(Json{{"task_id", "task"},
                                             {"kind", row % 2 == 0 ? "tool_result" : "tool_call"},
                                             {"text", fmt::format(R"(search {{"query": "帐篷", "page": {}}})", row)},
                                             {"sequence", row + 1},
                                             {"created_at", unix_millis()}});
      // Even rows are results and carry the posts in order: with 200 posts, row 0 has post 0, row
      // 398 has post 199, and row 400 has none.
      if (row % 2 != 0 || row / 2 >= posts) continue;
      // emplace_back returns the stored record, so the archive and the tool result show the same
      // post.
      const Json grid = {{"notes", Json::array({notes.emplace_back(post_record(row / 2))})}};
      event["entities"] = Json::array({{{"type", "social_post_grid"}, {"data", grid}}});
    }
    const Json task = task_record("task", status);
    // Each key is the name of a command, and the staged window answers that command with the value
    // under it.
    write_file(test::home() / "answers.json",
               to_json_text(Json{{"agent_task_list", {task, task_record("other", "completed")}},
                                 {"agent_task_get", task},
                                 {"agent_task_events", events},
                                 {"agent_task_notes", notes}}));
    return test::build_path("bench/front_end/staged/staged_window");
  }

  test::TestWindow window;
};

double row_delay(int rows, int posts) {
  StagedTask task("running", rows, posts);
  // The stored log ends at sequence number rows, and the stream numbers its records from after +
  // 1, so the new ones follow on without a gap or a repeat. At 20 ms each, 400 records take about
  // 8 seconds.
  const Json delays = probe(task.window, "rowDelays", {{"count", 400}, {"after", rows}});
  // The slowest 5%, about 20 of 400 delays, may exceed the figure without failing the limit.
  return percentile(delays.get<std::vector<double>>(), 0.95);
}

TEST(FrontEndBench, FromAnEventToItsRow) {
  const double short_log = row_delay(100, 0);
  const double long_log = row_delay(5000, 200);
  report_figure({.name = "event to row, 100 rows (95th percentile)", .at_most = 50}, short_log);
  report_figure({.name = "event to row, 5,000 rows and 200 posts", .at_most = 50}, long_log);
  // The two limits of 50 ms would still let a very fast short log hide growth; this ratio catches
  // it.
  report_ratio({.name = "the long log against the short", .at_most = 2}, long_log, short_log);
}

TEST(FrontEndBench, OpeningALongTask) {
  for (const std::string_view status : {"completed", "running"}) {
    // One window serves all five rounds of both probes, so its start is not part of either time.
    StagedTask task(status, 5000, 200);
    compare(
        {.name = fmt::format("opening a {} task of 5,000 records", status), .at_most = 3, .rounds = 5},
        [&] { return probe(task.window, "openingTime").get<double>(); },
        [&] { return probe(task.window, "assigningTime").get<double>(); });
  }
}

// From launch, in the real program. Both figures include the start of the display and the driver.
double time_to_typing(int finished_tasks) {
  // An array from the start, so that with no tasks the file holds [] and not null.
  Json tasks = Json::array();
  for (int task = 0; task < finished_tasks; ++task) tasks.push_back(task_record(std::to_string(task), "completed"));
  write_file(test::home() / ".vemra/app/tasks.json", to_json_text(tasks));

  // Read before the window is built, and after the history is written, so that writing 500 records
  // does not count.
  const int64_t launch = unix_millis();
  test::TestWindow window;
  const int64_t typed = probe(window, "timeOfTyping");
  // The rows beyond the first screenful follow the first paint.
  window.wait_until(fmt::format("document.querySelectorAll('.task-row').length === {}", finished_tasks));
  // Both are wall-clock milliseconds, one taken here and one in the page. The wait for the rows
  // adds nothing, as typed was read before it.
  return static_cast<double>(typed - launch);
}

TEST(FrontEndBench, StartingWithALongHistory) {
  compare(
      {.name = "until typing, with 500 tasks", .at_most = 2, .rounds = 5}, [] { return time_to_typing(500); },
      [] { return time_to_typing(0); });
}

}  // namespace
}  // namespace vemra::bench

// What the real program holds after many short tasks, against what it held after a few, and what it spends idle.
#include <gtest/gtest.h>

#include "async/sleep.h"
#include "bench/support/processes.h"
#include "bench/support/report.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/window/process_tree.h"
#include "support/window/test_window.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::bench {
namespace {

constexpr int FEW_TASKS = 20;
constexpr int MANY_TASKS = 200;
constexpr Duration SETTLING_TIME = 3s;
constexpr Duration IDLE_TIME = 20s;

struct Holdings {
  double memory_mib = 0;
  double threads = 0;
  // Threads that kept the program's name. WebKit and GLib name theirs, and start some of them late.
  double unnamed_threads = 0;
  double open_files = 0;
};

size_t entries_in(const Path& dir) {
  return std::distance(fs::directory_iterator(dir), {});
}

// The memory is the program's own process's anonymous memory: the share of the libraries' pages that it is counted
// varies with what other processes map them.
Holdings holdings_of(pid_t program) {
  const Path proc = fmt::format("/proc/{}", program);
  const std::string totals = read_file(proc / "smaps_rollup");
  const std::string_view kibibytes = split_whitespace(split_once(totals, "\nAnonymous:").value().second).at(0);
  const std::string name = read_file(proc / "comm");
  Holdings holdings{.memory_mib = parse_number<double>(kibibytes).value() / 1024,
                    .open_files = static_cast<double>(entries_in(proc / "fd"))};
  for (const auto& thread : fs::directory_iterator(proc / "task")) {
    ++holdings.threads;
    // A thread may end between the listing and the reading.
    if (read_file_if_exists(thread.path() / "comm") == name) ++holdings.unnamed_threads;
  }
  return holdings;
}

class Endurance : public testing::Test {
 protected:
  // The program reads its environment at start.
  Endurance() {
    test::set_env("VEMRA_CDP_WS", chromium.websocket_url());
    window.emplace();
  }

  // A model call that runs a command, and a second that answers.
  void run_short_task(int number) {
    model.script({test::call_tool("shell", {{"command", fmt::format("echo {}", number)}}), test::say("Done.")});
    const Json task = {{"taskId", window->invoke("agent_task_start", {{"task", "short"}})["task_id"]}};
    Json kind;
    EXPECT_TRUE(test::eventually([&] {
      kind = window->invoke("agent_task_events", task).back()["kind"];
      return kind == "completed" || kind == "failed" || kind == "cancelled" || kind == "interrupted";
    }));
    EXPECT_EQ(kind, "completed") << "task " << number;
  }

  Holdings settled_holdings() {
    sleep_for(SETTLING_TIME);
    return holdings_of(window->pid());
  }

  test::TlsServer server;
  test::ScriptedModel model{server};
  const test::Chromium chromium;
  std::optional<test::TestWindow> window;
};

TEST_F(Endurance, IdleAndAfterManyTasks) {
  sleep_for(SETTLING_TIME);
  const double cpu_before = cpu_seconds_of(test::process_tree(window->pid()));
  sleep_for(IDLE_TIME);
  const double idle_share =
      (cpu_seconds_of(test::process_tree(window->pid())) - cpu_before) / to_seconds(IDLE_TIME) * 100;
  report_figure({.name = "idle CPU of all processes over 20 s, soon after launch", .at_most = 1, .unit = "% of a core"},
                idle_share);

  int done = 0;
  while (done < FEW_TASKS) run_short_task(++done);
  const Holdings few = settled_holdings();
  while (done < MANY_TASKS) run_short_task(++done);
  const Holdings many = settled_holdings();

  report_ratio({"memory after 200 short tasks / after 20", 1.1, "MiB"}, many.memory_mib, few.memory_mib);
  report_ratio({"threads after 200 short tasks / after 20", 1, "threads"}, many.threads, few.threads);
  report_ratio({"unnamed threads after 200 short tasks / after 20", 1, "threads"}, many.unnamed_threads,
               few.unnamed_threads);
  report_ratio({"open files after 200 short tasks / after 20", 1, "files"}, many.open_files, few.open_files);
}

}  // namespace
}  // namespace vemra::bench

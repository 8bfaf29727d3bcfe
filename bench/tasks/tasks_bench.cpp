/*
 * Times a launch up to the moment the page has its task list, with 1,000 stored tasks against
 * none, and the cancelling of a task that is held up in a model call or a command. Both tests put
 * the list on disk with store_tasks before the program they time starts.
 */
#include <gtest/gtest.h>

#include "bench/support/report.h"
#include "config/paths.h"
#include "support/application/test_application.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/window/test_window.h"
#include "util/json_file.h"
#include "util/random.h"

namespace vemra::bench {
namespace {

// A count of 0 still writes an empty list, which replaces the tasks of an earlier sample.
void store_tasks(size_t count) {
  std::vector<AgentTaskSnapshot> tasks;
  while (tasks.size() < count) {
    tasks.push_back({.task_id = new_uuid(),
                     .task = "what do people say about this?",
                     .sites = {"auto"},
                     .status = TaskStatus::Completed,
                     .final_text = random_hex(2000),
                     .usage = {.steps = 5, .input_tokens = 50'000, .output_tokens = 2000}});
  }
  write_json_atomic(app_data_dir() / "tasks.json", OrderedJson(tasks));
}

Sample launch_and_list(test::TestWindow& window, size_t count) {
  return [&window, count] {
    // The old program quits before its list is replaced, and both steps stay outside the timed
    // part.
    window.quit();
    store_tasks(count);
    return timed([&] {
      window.restart();
      // The length arrives only after the list has been answered, and it shows that this launch
      // saw its own sample's tasks.
      EXPECT_EQ(window.evaluate("__VEMRA__.invoke('agent_task_list').then((tasks) => tasks.length)"), count);
    })();
  };
}

TEST(TasksBench, LaunchWithAThousandTasks) {
  test::TestWindow window;
  compare({.name = "launch to task list, 1,000 tasks against none", .at_most = 1.25, .rounds = 5},
          launch_and_list(window, 1000), launch_and_list(window, 0));
}

TEST(TasksBench, Cancel) {
  test::TlsServer server;
  test::ScriptedModel model(server);
  const test::Chromium chromium;
  test::set_env("VEMRA_CDP_WS", chromium.websocket_url());
  store_tasks(1000);
  test::TestApplication app;

  const struct {
    const char* name;
    test::Reply reply;
    // The kind of the newest event once the task is held up; cancelling before it appears would
    // time another moment.
    const char* waits_after;
  } waits[] = {{"cancel during a model call", test::hang(), "step"},
               {"cancel during a command", test::call_tool("shell", {{"command", "sleep 600"}}), "tool_call"}};
  for (const auto& wait : waits) {
    model.otherwise(wait.reply);
    measure({.name = wait.name, .at_most = 100}, [&] {
      // Each sample needs a new task, because the last one was cancelled.
      const Json task = {{"taskId", app.invoke("agent_task_start", {{"task", "wait"}})["task_id"]}};
      EXPECT_TRUE(
          test::eventually([&] { return app.invoke("agent_task_events", task).back()["kind"] == wait.waits_after; }));
      return timed([&] { app.invoke("agent_task_cancel", task); })();
    });
  }
}

}  // namespace
}  // namespace vemra::bench

/*
 * Follows tasks through start, reply, cancel, failure and restart, driving the application by its
 * commands while a scripted model answers. A closed gate or a hanging reply holds a run at a known
 * point, so that a test can act while the run is under way. Endings are then compared where they
 * are kept: in the task itself, its event records, the index, run.json and the conversation's
 * turns. Calling launch() again stands for a restart, after which the records have to come from
 * what was stored.
 */
#include <set>

#include "async/task.h"
#include "support/cloud_service.h"
#include "support/dead_ports.h"
#include "task_fixture.h"
#include "util/text.h"

namespace vemra::test {
namespace {

using Runs = TaskFixture;

// What a replay must give back of each record.
Json lasting_part(const Json& records) {
  Json kept = Json::array();
  for (Json record : records) {
    // The loop works on copies, so the caller's records keep these keys, which may differ between
    // a live record and its replay.
    for (const char* key : {"snapshot", "sequence", "created_at"}) record.erase(key);
    if (record["kind"] != "tab") kept.push_back(record);
  }
  return kept;
}

TEST_F(Runs, ATaskAndItsRepliesRunAndReplayAfterARestart) {
  launch_with_users_browser();
  // The first reply calls two tools: shell gives a tool_result and the unknown "missing" a
  // tool_error. The first run takes three replies, hence 3 steps and three times the output
  // tokens; the 401 is left for the second run.
  model_.script({call_tool("shell", {{"command", "echo hi"}}).saying("Looking.").thinking("Hm.").and_call("missing"),
                 visit("https://a.example.test/"), say("First answer."), fail_with(401)});
  const std::string id = start("find things");
  const Json first = await_end(id);
  EXPECT_THAT(kinds(id), ElementsAre("queued", "running", "tab", "started", "step", "reasoning", "assistant",
                                     "tool_call", "tool_result", "tool_call", "tool_error", "step", "tool_call",
                                     "tool_result", "step", "assistant", "done", "completed"));
  EXPECT_EQ(first["final_text"], "First answer.");
  EXPECT_EQ(first["steps"], 3);
  EXPECT_EQ(first["output_tokens"], 3 * Reply::OUTPUT_TOKENS);
  EXPECT_TRUE(user_->sees(first["target_id"]));

  // A reply clears the first run's answer at once, and as the second run fails, it stays null.
  EXPECT_TRUE(reply(id, "and more")["final_text"].is_null());
  const Json second = await_end(id);
  EXPECT_THAT(model_.calls()[3].history_text(), HasSubstr("First answer."));
  EXPECT_EQ(second["status"], "failed");
  EXPECT_EQ(second["target_id"], first["target_id"]);
  EXPECT_TRUE(second["final_text"].is_null());

  const Json live = ask("agent_task_events", id);
  EXPECT_EQ(live, Json(app_->events("agent_task:event")));
  // Numbering that starts at 1 and skips nothing ends on the number of records.
  EXPECT_EQ(live.back()["sequence"], live.size());
  EXPECT_EQ(live[live.size() - 2]["kind"], "api_error");

  launch();
  EXPECT_EQ(task(id), second);
  model_.script({say("Third answer.")});
  reply(id, "again");
  EXPECT_EQ(await_end(id)["final_text"], "Third answer.");
  Json replayed = ask("agent_task_events", id);
  // Replayed records carry sequence 0. The third run's own records are numbered, so this leaves
  // just the two runs from before the restart to compare with the live ones.
  std::erase_if(replayed.get_ref<Json::array_t&>(), [](const Json& record) { return record["sequence"] != 0; });
  EXPECT_EQ(lasting_part(replayed), lasting_part(live));
  EXPECT_TRUE(std::ranges::is_sorted(replayed, {}, [](const Json& record) { return record["created_at"]; }));
}

TEST_F(Runs, ADamagedFileCostsOnlyItsOwnRecordsAndAHiddenReplyGivesNoText) {
  launch_with_users_browser();
  model_.script({say("cut off").truncated(), call_tool("shell", {{"command", "true"}}).saying("Lost."), say("Kept.")});
  const std::string id = start("go");
  // Spoils the stored second reply: its text "Lost." drops out of the replay, while the shell call
  // and its result stay. The first reply was truncated, so its step has no assistant record
  // either.
  write_file(Path(text_at(await_end(id), "run_dir")) / "llm/002.response.json", "{");
  launch();
  EXPECT_THAT(kinds(id), ElementsAre("queued", "running", "started", "step", "step", "tool_call", "tool_result", "step",
                                     "assistant", "done", "completed"));
}

TEST_F(Runs, ThreeRunAtOnceAndACancelledWaiterNeverReachesTheModel) {
  launch_with_users_browser();
  model_.otherwise(say("ok").after(gate_));
  std::vector<std::string> ids;
  for (int count = 0; count < 5; ++count) ids.push_back(start("same text"));
  // Calls count from 0, so this waits for the third. Three runs are then held at the gate and the
  // other two tasks must still be queued.
  model_.await_call(2);

  // Five tasks with the same text must still get five directories.
  std::set<Json> dirs;
  std::vector<std::string> waiting;
  for (const Json& task : app_->invoke("agent_task_list")) {
    dirs.insert(task["session_dir"]);
    if (task["status"] == "queued") waiting.push_back(task["task_id"]);
  }
  EXPECT_EQ(dirs.size(), 5u);
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(ask("agent_task_cancel", waiting[0])["status"], "cancelled");
  gate_.set();
  for (const std::string& id : ids) EXPECT_EQ(await_end(id)["status"], id == waiting[0] ? "cancelled" : "completed");
  // Five tasks less the one cancelled in the queue, at one call each.
  EXPECT_EQ(model_.call_count(), 4u);
}

TEST_F(Runs, OfTwoSimultaneousRepliesOneIsRefused) {
  launch_with_users_browser();
  // The hanging second reply keeps the accepted run active, so the other reply and the delete both
  // meet a running task.
  model_.script({say("ok"), hang()});
  const std::string id = start("go");
  await_end(id);
  const auto try_reply = [&] { return error_of([&] { reply(id, "more"); }); };
  Task other(try_reply);
  // Braced elements are evaluated from left to right, so this thread makes its own reply before it
  // waits for the other's. Either may win, hence the match in any order.
  EXPECT_THAT((std::vector{try_reply(), other.get()}),
              testing::UnorderedElementsAre("(no error)", StartsWith("task is still running")));
  EXPECT_EQ(error_of([&] { ask("agent_task_delete", id); }), "task is still active; cancel it before deleting");
}

TEST_F(Runs, CancelLeavesNoChildAndNoTabAndEveryFileSaysSo) {
  launch_with_users_browser();
  const Path pid_file = home() / "pid";
  // exec puts sleep in the shell's place under the same process id, so the id in the file is that
  // of the process the cancel has to end.
  model_.script({call_tool("shell", {{"command", fmt::format("echo $$ > {}; exec sleep 600", pid_file)}})});
  const std::string id = start("wait");
  // The newline is written last; without it the file could be read while empty or with half a
  // number.
  ASSERT_TRUE(eventually([&] { return read_file_if_exists(pid_file).value_or("").ends_with('\n'); }));
  const std::string tab = task(id)["target_id"];

  EXPECT_EQ(ask("agent_task_cancel", id)["status"], "cancelled");
  const Json ended = await_end(id);
  EXPECT_FALSE(is_process_alive(parse_number<pid_t>(trim(read_file(pid_file))).value()));
  EXPECT_TRUE(eventually([&] { return !user_->sees(tab); }));
  EXPECT_EQ(read_json_file(index_path())[0]["status"], "cancelled");
  EXPECT_EQ(stored(ended, "run_dir", "run.json")["status"], "cancelled");
  EXPECT_EQ(turns_of(ended)[0]["assistant_fallback"], "[cancelled by user]");
}

TEST_F(Runs, CancelRacedAgainstCompletionGivesOneEnding) {
  launch_with_users_browser();
  model_.otherwise(say("ok"));
  for (size_t round = 0; round < 8; ++round) {
    const std::string id = start("race");
    model_.await_call(round);
    // The pause grows from 0 to 3.5 ms over the rounds, to let the cancel land before, during or
    // after the completion. Whichever ending the cancel reports must be the one found everywhere.
    std::this_thread::sleep_for(round * 500us);
    const Json status = ask("agent_task_cancel", id)["status"];
    const Json ended = await_end(id);
    EXPECT_EQ(ended["status"], status);
    EXPECT_EQ(stored(ended, "run_dir", "run.json")["status"], status);
    ASSERT_EQ(turns_of(ended).size(), 1u);
    EXPECT_EQ(turns_of(ended)[0]["status"], status);
  }
}

TEST_F(Runs, ARefusedStartCreatesNothing) {
  launch();
  const struct {
    Json arguments;
    std::string error;
  } cases[] = {
      {{{"task", "x"}, {"sites", Json::array()}}, "select at least one platform"},
      {{{"task", "x"}, {"sites", {"XHS"}}}, "unsupported platform: XHS"},
      {{{"task", "x"}, {"sites", {"x", "auto"}}}, "auto cannot be combined"},
      {{{"task", " "}}, "task is empty"},
      {{{"task", "x"}, {"provider", "vemra"}}, R"({"code":"preflight_auth")"},
      {{{"task", "x"}, {"provider", "nobody"}}, R"({"code":"preflight_model_config")"},
      {{{"task", "x"}, {"provider", "kimi"}}, R"({"code":"preflight_model_config")"},
      {{{"task", "x"}}, R"({"code":"preflight_browser_config")"},
  };
  write_file(config_path(), "{");
  // Compared by their beginnings, since the preflight errors are JSON objects of which just the
  // code matters here.
  for (const auto& refused : cases)
    EXPECT_THAT(error_of([&] { app_->invoke("agent_task_start", refused.arguments); }), StartsWith(refused.error));
  EXPECT_THAT(app_->invoke("agent_task_list"), IsEmpty());
  EXPECT_FALSE(fs::exists(standard_runs_root()));
  EXPECT_EQ(error_of([&] { ask("agent_task_cancel", "nobody"); }), "task not found");
}

TEST_F(Runs, ARunWithoutABrowserFailsWithTheCodeOfItsCause) {
  CloudService cloud(server_);
  const ClosedPort nobody;
  set_env("VEMRA_CDP_WS", fmt::format("ws://127.0.0.1:{}/devtools/browser/x", nobody.port()));
  // Launches anew each time, so that a run meets the environment, settings and sign-in of that
  // moment.
  const auto code_of_a_run = [&] {
    launch();
    return parse_json(text_at(await_end(start("go")), "error"))["code"];
  };
  EXPECT_EQ(code_of_a_run(), "preflight_browser");
  app_.reset();
  set_env("VEMRA_CDP_WS", std::nullopt);
  set_config_key("chrome.profile", "remote");
  EXPECT_EQ(code_of_a_run(), "preflight_browser_remote");
  cloud.sign_in();
  EXPECT_EQ(code_of_a_run(), "preflight_browser_remote_quota");
}

}  // namespace
}  // namespace vemra::test

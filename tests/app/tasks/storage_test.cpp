/*
 * Lays out on disk what an earlier process left behind, launches the application on it and checks
 * what it makes of the files: cut-short runs, a damaged index, an index that cannot be saved, a
 * delete and notes from several runs. Order matters: the files are written before launch(), and
 * app_.reset() comes before a test reads what the exit stores. The last test needs no application
 * and turns a finished tool call straight into a record.
 */
#include "task_fixture.h"
#include "tasks/timeline/records.h"

namespace vemra::test {
namespace {

constexpr const char* CLOSED = "app was closed before this task finished";

class Storage : public TaskFixture {
 protected:
  // As a process that was killed in mid-run leaves it.
  void store_running_task() {
    Conversation::create_at(session_, "model");
    write_json_atomic(run_ / "run.json", Json{{"status", "running"}, {"steps", 2}});
    const Json record = {{"task_id", "t"},
                         {"task", "go"},
                         {"status", "running"},
                         {"session_dir", session_.native()},
                         {"run_dir", run_.native()}};
    write_json_atomic(index_path(), Json::array({record}));
  }

  static void break_index() {
    // A directory that is not empty can neither be opened for writing nor be replaced by renaming
    // a file over it, so a save of the index fails.
    fs::remove(index_path());
    fs::create_directories(index_path() / "in the way");
  }

  // Outside the standard runs folder, so the tasks are found by the paths in the index and the
  // standard folder stays empty unless a new task writes there.
  const Path session_ = home() / "elsewhere/session";
  const Path run_ = session_ / "turn-01_go";
};

TEST_F(Storage, ARunThatACrashOrTheExitCutShortIsInterruptedAndCanBeContinued) {
  store_running_task();
  const auto tool_record = [&](const char* name) { return run_ / "tools" / name / "tool.json"; };
  // Five seconds back, so the interrupted call must show a duration of at least 5000 ms, counted
  // from its stored start.
  const std::string started = format_rfc3339(now() - 5s);
  write_json_atomic(tool_record("step-001-call-01-search"), Json{{"status", "completed"}, {"duration_ms", 9}});
  write_json_atomic(tool_record("step-002-call-01-comment"), Json{{"status", "running"}, {"started_at", started}});
  // Cut off before its closing brace: a record that cannot be parsed has to stay as it is, byte
  // for byte.
  write_file(tool_record("step-002-call-02-shell"), R"({"status": "running")");
  launch_with_users_browser();
  EXPECT_EQ(task("t")["error"], CLOSED);
  // The index record has no steps; the 2 comes from run.json.
  EXPECT_EQ(task("t")["steps"], 2);
  EXPECT_EQ(read_json_file(run_ / "run.json")["status"], "interrupted");
  EXPECT_EQ(read_json_file(tool_record("step-001-call-01-search")),
            (Json{{"status", "completed"}, {"duration_ms", 9}}));
  const Json cut_short = read_json_file(tool_record("step-002-call-01-comment"));
  EXPECT_EQ(cut_short["status"], "interrupted");
  EXPECT_GE(cut_short["duration_ms"], 5000);
  EXPECT_EQ(read_file(tool_record("step-002-call-02-shell")), R"({"status": "running")");

  model_.script({hang()});
  const Json queued = reply("t", "go on");
  model_.await_call(0);
  // Closes the application while the model hangs, so the exit itself has to store the ending. The
  // earlier answer in queued now serves just to find the run's files.
  app_.reset();
  EXPECT_EQ(read_json_file(index_path())[0]["status"], "interrupted");
  EXPECT_EQ(stored(queued, "run_dir", "run.json")["error"], CLOSED);
  ASSERT_EQ(turns_of(queued).size(), 2u);
  for (const Json& turn : turns_of(queued))
    EXPECT_EQ(turn["assistant_fallback"], fmt::format("[task interrupted: {}]", CLOSED));
}

TEST_F(Storage, ADamagedIndexIsKeptAsideAndItsSoundTasksStay) {
  // Text cut short and an object in place of the list give no task; in the last list the 7 is
  // dropped and the task beside it kept.
  const struct {
    const char* index;
    size_t tasks;
  } cases[] = {{R"([{"task_id": "a", "sta)", 0}, {"{}", 0}, {R"([7, {"task_id": "a", "status": "failed"}])", 1}};
  for (const auto& [index, tasks] : cases) {
    // The last case's application still writes in the folder until it is closed.
    app_.reset();
    // Also clears the copy kept by the case before, so that the search below finds this case's
    // own.
    fs::remove_all(app_data_dir());
    write_file(index_path(), index);
    launch();
    EXPECT_EQ(app_->invoke("agent_task_list").size(), tasks);
    // Looks for the copy by its content, whatever its name: another regular file beside the index
    // with the same bytes.
    EXPECT_TRUE(std::ranges::any_of(fs::directory_iterator(app_data_dir()), [&](const Path& file) {
      return file != index_path() && fs::is_regular_file(file) && read_file(file) == index;
    }));
  }
}

TEST_F(Storage, ACommandThatCannotSaveTheIndexChangesNothing) {
  store_running_task();
  launch();
  const Json before = app_->invoke("agent_task_list");
  // Broken after the launch, which still has to read the stored task.
  break_index();
  EXPECT_THAT(error_of([&] { start("new"); }), StartsWith("failed to save the task index"));
  EXPECT_THAT(error_of([&] { reply("t", "more"); }), StartsWith("failed to save the task index"));
  EXPECT_THAT(error_of([&] { ask("agent_task_delete", "t"); }), StartsWith("failed to save the task index"));
  EXPECT_EQ(app_->invoke("agent_task_list"), before);
  EXPECT_TRUE(fs::is_empty(standard_runs_root()));
  EXPECT_TRUE(fs::exists(run_));
  EXPECT_FALSE(fs::exists(session_ / "turn-02_more"));
}

TEST_F(Storage, DeleteRemovesTheSessionAndNothingOutsideIt) {
  store_running_task();
  const Path outside = home() / "precious";
  write_file(outside / "file", "kept");
  // Two ways out of the session: a link inside the run's folder and, below, a recorded run whose
  // folder lies elsewhere. The delete must follow neither.
  fs::create_directory_symlink(outside, run_ / "link");
  Conversation::load(session_).record_run("odd", "", outside, "completed");
  launch();
  EXPECT_NO_THROW((*app_)->local_files.open(run_ / "run.json"));
  EXPECT_ANY_THROW((*app_)->local_files.open(run_ / "link/file"));

  ask("agent_task_delete", "t");
  app_.reset();
  EXPECT_FALSE(fs::exists(session_));
  EXPECT_EQ(read_file(outside / "file"), "kept");
  EXPECT_THAT(read_json_file(index_path()), IsEmpty());
}

TEST_F(Storage, NotesOfAllRunsAreMergedWithPathsIntoTheirOwnRun) {
  store_running_task();
  const Path earlier = session_ / "turn-00";
  Conversation::load(session_).record_run("first", "", earlier, "completed");
  write_file(earlier / "notes.json", R"([{"note_id": "x:1", "content": "the whole text", "media_dir": "media",
                                          "media": [{"kind": "image", "src": "a.jpg"}]}])");
  // Both runs hold x:1, and the merge must keep the longer text although the later run has just
  // "the". A relative src is resolved in the note's own run, so a.jpg becomes turn-00/media/a.jpg,
  // while a web address stays as it is.
  write_file(run_ / "notes.json", R"([{"note_id": "x:1", "content": "the"},
                                      {"note_id": "x:2", "media": [{"kind": "image", "src": "https://h.test/b"}]}])");
  launch();
  const Json notes = ask("agent_task_notes", "t");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0]["content"], "the whole text");
  EXPECT_EQ(notes[0]["media"][0]["src"], (earlier / "media/a.jpg").native());
  EXPECT_EQ(notes[1]["media"][0]["src"], "https://h.test/b");

  emit_background_media_event({run_, "x:2"});
  EXPECT_TRUE(eventually([&] { return app_->events("agent_task:notes_updated").size() == 1; }));
}

TEST(ToolRecords, ShowTheResultsPostsAndItsOwnFailure) {
  const auto fields_of = [](const Json& result) {
    agent_event::ToolCallFinished call{{"id", "run_site_browser_tool", 1, 1}};
    call.input = {{"site_id", "tiktok"}, {"tool_name", "videoCards"}};
    // The result travels as JSON text inside a text block, and the record has to parse it to find
    // the posts: video_id 7 on the site tiktok becomes the note tiktok:7.
    call.output = Json::array({{{"type", "text"}, {"text", to_json_text(result)}}});
    return agent_record(call, "/run").fields;
  };
  const auto found = fields_of(Json::array({{{"video_id", "7"}, {"url", "https://www.tiktok.com/@a/video/7"}}}));
  EXPECT_EQ(found["ok"], true);
  EXPECT_EQ(found["entities"].at(0)["type"], "social_post_grid");
  EXPECT_EQ(found["entities"].at(0)["data"]["notes"].at(0)["note_id"], "tiktok:7");
  // The call itself finished; the failure is stated just in its result.
  EXPECT_EQ(fields_of({{"ok", false}})["ok"], false);
}

}  // namespace
}  // namespace vemra::test

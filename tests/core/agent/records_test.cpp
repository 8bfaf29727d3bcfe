/*
 * Checks what a run leaves on disk: its directory, its own record and those of its tool calls, its
 * artifacts, report and notes. The tests use the record classes directly, without a model, mostly
 * with home() as the run directory, and read files back to see the stored state. Several put a
 * file or directory in the way to make a write fail.
 */
#include <set>

#include "agent/records/report.h"
#include "agent/records/run_dirs.h"
#include "agent/records/run_recorder.h"
#include "agent/records/run_state.h"
#include "agent_fixture.h"
#include "async/parallel.h"
#include "config/paths.h"
#include "config/settings.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {
namespace {

TEST(RunDirs, TheRootComesFromTheEnvironmentThenTheSettings) {
  // A blank variable counts as unset, so the setting decides and its tilde is expanded. Once the
  // settings can't be parsed, the default under home() applies. A value from the variable is
  // trimmed, but its tilde stays as it is.
  set_env("VEMRA_RUNS_DIR", " ");
  set_config_key("runs.dir", "~/runs");
  EXPECT_EQ(default_runs_root(), home() / "runs");
  write_file(config_path(), "{");
  EXPECT_EQ(default_runs_root(), home() / ".vemra/runs");
  set_env("VEMRA_RUNS_DIR", " ~/literal ");
  EXPECT_EQ(default_runs_root(), "~/literal");
}

TEST(RunDirs, AreNeverHandedOutTwice) {
  const auto dirs =
      parallel_map(std::vector<const char*>(20, " a/b c? "), 4, [](const char* label) { return make_run_dir(label); });

  EXPECT_EQ(std::set(dirs.begin(), dirs.end()).size(), 20u);
  EXPECT_THAT(dirs[0].filename().native(), testing::MatchesRegex("[0-9]{8}_[0-9]{6}_a_b_c(_[0-9]+)?"));
  // The root doesn't exist even now, so the names can't have been told apart by looking at the
  // disk.
  EXPECT_FALSE(fs::exists(default_runs_root()));
}

TEST(RunRecord, HoldsTheUsageSoFarAndCanBeMarkedAfterwards) {
  const auto stored = [] { return read_json_file(home() / "run.json"); };
  EXPECT_THAT(error_of([] { mark_agent_run_status(home(), "failed"); }), HasSubstr("run.json"));
  {
    // The inner scope ends the recorder without a finish, which turns "running" into
    // "interrupted".
    AgentRunRecorder recorder(home(), {"id", "task", "openai", "model", "chat"});
    recorder.record_llm_response(1, {.usage = {.input_tokens = 10}}, 5, true);
    recorder.record_llm_response(2, {.usage = {.input_tokens = 20}}, 5, true);
    EXPECT_EQ(stored()["status"], "running");
  }
  EXPECT_EQ(stored()["status"], "interrupted");
  EXPECT_EQ(stored()["usage"]["input_tokens"], 30);
  EXPECT_EQ(stored()["session_id"], "chat");
  EXPECT_THAT(text_at(stored(), "started_at"), EndsWith("+00:00"));

  mark_agent_run_status(home(), "failed", "why");
  // No reason is given this time, and the earlier one stays.
  mark_agent_run_status(home(), "cancelled");
  EXPECT_EQ(stored()["status"], "cancelled");
  EXPECT_EQ(stored()["error"], "why");
}

TEST(ToolCallRecord, AStandaloneOneIsCompleteOnlyWithItsOutput) {
  const auto manifest = [] { return read_json_file(home() / "tool.json"); };
  // The implementation is stored only when it differs from the tool's name, as it does in the
  // second call.
  ToolCallRecorder::start_standalone(home(), "x", "search", "search", {}).finish_manifest(7, "no tab");
  EXPECT_EQ(manifest()["status"], "failed");
  EXPECT_FALSE(manifest().contains("implementation"));

  // A directory in the place of output.json makes that write fail. The manifest then reads
  // "interrupted", as it may not claim completion before the output exists.
  make_directories(home() / "output.json");
  EXPECT_THROW(ToolCallRecorder::start_standalone(home(), "x", "search", "x_search", {}).finish_output(1, 7), Error);
  EXPECT_EQ(manifest()["status"], "interrupted");
  EXPECT_EQ(manifest()["tool"], "x.search");
  EXPECT_EQ(manifest()["implementation"], "x_search");
}

TEST(Artifacts, AreNumberedAcrossCopiesAndStayInTheRun) {
  const ToolContext context("run", home());
  const std::array<const char*, 4> cases[] = {
      {"", "", "", "artifacts/001_artifact.bin"},
      {"Search results (xhs)", ".json", "artifacts/x/", "artifacts/x/002_Search_results__xhs.json"},
      {"../Café", "/../x", "../../etc", "etc/003_Café_.._x"},
      {"a", ".png", "/tmp/./x y", "tmp/x_y/004_a.png"},
  };
  for (const auto& [label, extension, subdirectory, expected] : cases) {
    // Each row uses a new copy of the context, yet the numbers run from 001 to 004, so the copies
    // share one counter. Leading slashes and ".." are dropped from the subdirectory, which keeps
    // the file in the run.
    const Path path = ToolContext(context).next_artifact_path(label, extension, subdirectory);
    EXPECT_EQ(context.register_artifact(path, {}), expected);
    EXPECT_TRUE(fs::is_directory(path.parent_path()));
  }
  EXPECT_EQ(context.register_artifact("/elsewhere/a", {}), "/elsewhere/a");
}

TEST(Artifacts, AreIndexedByWhatTheyAreAbout) {
  ToolContext context("run", home());
  context.tool_name = "scan";
  context.write_json_artifact({{"note_id", "n"}}, {.label = "post"});
  // A null entity_id doesn't fall back to note_id: the entry is listed under its path. The third
  // artifact has no id at all and isn't listed.
  context.write_json_artifact({{"entity_id", nullptr}, {"note_id", "m"}}, {.label = "odd"});
  context.write_json_artifact({{"likes", 1}}, {.label = "count"});

  EXPECT_EQ(read_json_file(home() / "artifacts/003_count.json")["likes"], 1);
  EXPECT_EQ(context.run_state().artifact_records().at(1).key, "002_odd");
  EXPECT_EQ(context.run_state().artifact_records().at(1).tool, "scan");
  EXPECT_THAT(context.run_state().entities(), ElementsAre(testing::Key("artifacts/002_odd.json"), testing::Key("n")));

  // The journal keeps the latest 80 of the 100 calls, steps 21 to 100.
  for (uint32_t step = 1; step <= 100; ++step) context.run_state().note_tool_call(step, "scan", {});
  EXPECT_EQ(context.run_state().journal().front()["step"], 21);
}

TEST(Report, ListsTheFirstScreenshots) {
  // Brackets in the label turn into parentheses inside the image's alternative text, where they
  // could upset the Markdown, and the kind is matched whatever its case.
  const ArtifactRecord shot{{"[a]", "IMAGE", " ", {{"category", "screenshot"}}}, "", "a.png"};
  EXPECT_EQ(report_with_artifacts("Done.\n\n", {{{.kind = "image"}}}), "Done.\n\n");
  EXPECT_EQ(report_with_artifacts("Done.\n\n", {shot}), "Done.\n\n## Artifacts\n- [a]\n  ![(a)](a.png)\n");
  EXPECT_EQ(split(report_with_artifacts("", std::vector(15, shot)), "![").size() - 1, 12u);
}

TEST(NoteArchive, KeepsItsOrderAndTheRecordsThatItCannotReach) {
  // An object is accepted as well as an array; its values are taken in key order, a, b, c, and the
  // 7 is carried along though it has no id.
  write_file(home() / "notes.json", R"({"b": {"id": " b "}, "a": {"note_id": 42, "url": "u"}, "c": 7})");
  NoteArchive archive(home());

  EXPECT_FALSE(archive.update_recorded_note("u", [](Json&) {}));
  // The first record gets its key as note_id, the one with an empty key is dropped, and the third
  // keeps its own note_id while still being found as "m".
  archive.edit([](NoteRecords& notes) {
    notes.put("n", {{"v", 1}});
    notes.put("", {{"v", 0}});
    notes.put("m", {{"note_id", "own"}});
  });
  archive.record_note("n", {{"v", 2}});
  EXPECT_TRUE(archive.update_recorded_note("b", [](Json& note) { note["v"] = 3; }));
  archive.edit([](NoteRecords& notes) { (*notes.find("m"))["v"] = 4; });

  // Byte for byte, though only the records that changed are printed again.
  EXPECT_EQ(
      read_file(home() / "notes.json"),
      to_pretty_json(parse_json(
          R"([{"note_id": 42, "url": "u"}, {"id": " b ", "note_id": "b", "v": 3}, 7, {"note_id": "n", "v": 2}, {"note_id": "own", "v": 4}])")));
}

TEST(NoteArchive, KeepsADamagedFileAside) {
  for (const char* damaged : {"[{", "42"}) {
    const TemporaryDirectory dir;
    write_file(dir.path() / "notes.json", damaged);
    EXPECT_THAT(load_notes(dir.path()), IsEmpty());

    NoteArchive archive(dir.path());
    archive.record_note("a", Json::object());
    archive.record_note("b", Json::object());

    EXPECT_EQ(load_notes(dir.path()).size(), 2u);
    std::vector<std::string> contents;
    for (const Path& file : files_below(dir.path())) contents.push_back(read_file(file));
    // Exactly two files: the new notes and one copy of the damaged text, so the second write set
    // nothing more aside.
    EXPECT_THAT(contents, testing::UnorderedElementsAre(damaged, testing::_));
  }
}

TEST(NoteArchive, AChangeThatCouldNotBeWrittenGoesOutWithTheNext) {
  NoteArchive archive(home() / "run");
  write_file(home() / "run", "in the way");
  archive.record_note("a", Json::object());
  // False means not stored; the change is kept in memory all the same, and the write of "b" takes
  // it along.
  EXPECT_FALSE(archive.update_recorded_note("a", [](Json& note) { note["v"] = 1; }));

  fs::remove(home() / "run");
  archive.record_note("b", Json::object());
  EXPECT_EQ(load_notes(home() / "run").at(0)["v"], 1);
}

TEST(ProcessedNotes, RememberTheDeepestReading) {
  ProcessedNotes notes;
  EXPECT_FALSE(notes.has_processed_note("n", "card", false));
  notes.mark_processed_note("n", "lite", false);
  notes.mark_processed_note("n", "LITE", true);
  EXPECT_TRUE(notes.has_processed_note("n", "lite", true));
  EXPECT_FALSE(notes.has_processed_note("n", "deep", false));

  notes.mark_processed_note("n", "deep", false);
  // A shallower reading doesn't alter the deeper one: "deep" was marked with false, so asking with
  // true now fails even for "lite".
  notes.mark_processed_note("n", "lite", true);
  EXPECT_TRUE(notes.has_processed_note("n", "deep", false));
  EXPECT_FALSE(notes.has_processed_note("n", "lite", true));

  notes.add_search_note_ids({"b", "", "a", "b"});
  EXPECT_THAT(notes.search_note_ids(), ElementsAre("b", "a"));
}

}  // namespace
}  // namespace vemra::test

#include <sys/resource.h>
#include <sys/stat.h>

#include "artifacts/listing.h"
#include "async/cancellation.h"
#include "async/parallel.h"
#include "async/sleep.h"
#include "bus_file_manager.h"
#include "folder_names.h"
#include "formats/image.h"
#include "support/application/test_application.h"
#include "support/expectations.h"
#include "support/full_disk.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra::test {
namespace {

using namespace std::string_literals;

struct ArtifactCommands : testing::Test {
  ArtifactCommands() {
    set_env("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    app->tasks.registry().put(task);
  }

  std::string add_output(const Path& name, std::string_view content) const {
    write_file(run / "outputs" / name, content);
    return run / "outputs" / name;
  }

  Json list() { return app.invoke("agent_task_artifacts", {{"taskId", "t"}}); }
  Json act(const std::string& action, const std::string& path) {
    return app.invoke("agent_task_artifact_" + action, {{"taskId", "t"}, {"path", path}});
  }
  std::string preview(const std::string& path) {
    return app.invoke_raw("agent_task_artifact_preview", {{"taskId", "t"}, {"path", path}});
  }
  Json act_on_copy(const std::string& action, const std::string& path, const Json& copy) {
    return app.invoke(
        "agent_task_artifact_" + action,
        {{"taskId", "t"}, {"path", path}, {"downloadPath", copy["path"]}, {"downloadIdentity", copy["identity"]}});
  }

  const Path run = fs::canonical(home()) / "run";
  const Path downloads = home() / "Downloads";
  const AgentTaskSnapshot task = [&] {
    AgentTaskSnapshot finished{.task_id = "t", .status = TaskStatus::Completed};
    finished.run_dir = run;
    return finished;
  }();
  TestApplication app;
};

TEST_F(ArtifactCommands, ListsRegularFilesOfBothFoldersAndFollowsNoLink) {
  const std::string path = add_output("sub/Report.Md", "12345");
  add_output(".env", "");
  add_output("bad\xFF.txt", "");
  write_file(run / "artifacts/001.json", "{}");
  write_file(run / "tools/other.txt", "");
  fs::create_symlink(run / "tools/other.txt", run / "outputs/link.txt");
  fs::create_directory_symlink(run / "tools", run / "outputs/folder");
  ::mkfifo((run / "outputs/pipe.txt").c_str(), 0600);

  Json listed = list();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]["relative_path"], "artifacts/001.json");
  EXPECT_EQ(listed[1]["kind"], "FILE");
  EXPECT_EQ(listed[1]["preview_kind"], nullptr);
  EXPECT_THAT(listed[2]["version"], testing::MatchesRegex("[0-9a-f]{16}:5:[0-9]{19}"));
  listed[2].erase("version");
  EXPECT_EQ(listed[2], (Json{{"turn_index", 0},
                             {"name", "Report.Md"},
                             {"path", path},
                             {"relative_path", "outputs/sub/Report.Md"},
                             {"kind", "MD"},
                             {"size_bytes", 5},
                             {"preview_kind", "markdown"}}));
  EXPECT_EQ(error_of([&] { app.invoke("agent_task_artifacts", {{"taskId", "x"}}); }), "unknown task: x");
}

TEST_F(ArtifactCommands, ListsMoreFilesThanCanBeOpenAtOnce) {
  for (int number = 0; number < 5000; ++number) add_output(fmt::format("{}/{}.txt", number % 500, number), "");
  const ScopeExit restore = lower_limit(RLIMIT_NOFILE, 256);
  EXPECT_EQ(list().size(), 5000u);
}

TEST_F(ArtifactCommands, TouchOnlyAPathThatTheListingHoldsExactly) {
  add_output("a.txt", "a");
  write_file(home() / "run-2/outputs/secret.txt", "secret");
  fs::create_symlink(home() / "run-2/outputs/secret.txt", run / "outputs/link.txt");
  app.save_choice = home() / "saved";

  for (const char* action : {"preview", "download", "reveal", "save_as"}) {
    for (const char* path : {"run-2/outputs/secret.txt", "run/outputs/link.txt", "run/outputs/../outputs/a.txt"})
      EXPECT_EQ(error_of([&] { act(action, run.parent_path() / path); }), "artifact is not part of this task");
  }
}

TEST_F(ArtifactCommands, AFileThatWasExchangedSinceItsListingIsNotOpened) {
  const Path path = add_output("sub/a.txt", "a");
  const AgentArtifact listed = find_artifact(task, path.native());
  const auto refusal = [&] { return error_of([&] { open_artifact_source(listed); }); };

  fs::rename(path.parent_path(), home() / "moved");
  fs::create_directory_symlink(home() / "moved", path.parent_path());
  EXPECT_THAT(refusal(), StartsWith("artifact path changed before download: "));
  write_file(path, "another");
  EXPECT_THAT(refusal(), StartsWith("artifact changed while opening download: "));
  fs::remove(path);
  ::mkfifo(path.c_str(), 0600);
  EXPECT_THAT(refusal(), StartsWith("artifact is no longer a regular file: "));
}

TEST_F(ArtifactCommands, PreviewOnlyWhatIsSafeToShow) {
  const std::string png = encode_png(Bitmap({2, 2}));
  const auto bmp = [](const std::string& sides) { return "BM" + std::string(12, '\0') + "\x28\0\0\0"s + sides; };
  const struct {
    std::string name, content, refusal;
  } cases[] = {
      {"full.md", std::string(4 << 20, 'x')},
      {"empty.txt", ""},
      {"any.pdf", "\xFF"},
      {"a.PNG", png},
      {"4000x6000.bmp", bmp("\xA0\x0F\0\0\x90\xE8\xFF\xFF"s)},
      {"5000x5000.bmp", bmp("\x88\x13\0\0\x88\x13\0\0"s), "image exceeds the 24 megapixel preview limit"},
      {"a.jpg", png, "image contents do not match the file extension: "},
      {"cut.png", png.substr(0, 12), "could not read image dimensions: "},
      {"latin.txt", "caf\xE9", "artifact is not valid UTF-8: "},
      {"over.md", std::string((4 << 20) + 1, 'x'), "artifact type is not previewable"},
      {"a.svg", "<svg/>", "artifact type is not previewable"},
  };
  for (const auto& [name, content, refusal] : cases) {
    const std::string path = add_output(name, content);
    EXPECT_THAT(error_of([&] { EXPECT_TRUE(preview(path) == content) << name; }),
                StartsWith(refusal.empty() ? "(no error)" : refusal));
  }
}

TEST_F(ArtifactCommands, SimultaneousDownloadsGiveWholeFilesUnderDifferentNames) {
  const std::string content = random_bytes(1 << 20);
  const std::string path = add_output("a.tar.gz", content);
  for (const Json& copy : parallel_map(std::array<int, 8>(), 8, [&](int) { return act("download", path); })) {
    EXPECT_TRUE(read_file(text_at(copy, "path")) == content);
    EXPECT_EQ(act_on_copy("download_exists", path, copy), true);
  }
  EXPECT_THAT(names_in(downloads), testing::IsSupersetOf({"a.tar.gz", "a.tar (1).gz", "a.tar (7).gz"}));

  const ScopeExit restore = fill_the_disk();
  EXPECT_THAT(error_of([&] { act("download", path); }), StartsWith("could not download "));
  EXPECT_EQ(names_in(downloads).size(), 8u);
}

TEST_F(ArtifactCommands, ADownloadExistsOnlyAsTheVeryFileThatWasMade) {
  const std::string path = add_output("a.txt", "a");
  const Json copy = act("download", path);
  append_to_file(downloads / "a.txt", " edited");
  EXPECT_EQ(act_on_copy("download_exists", path, copy), true);

  fs::remove(downloads / "a.txt");
  EXPECT_EQ(act_on_copy("open", path, copy), false);
  // Birth times advance with the kernel's tick.
  sleep_for(20ms);
  append_to_file(downloads / "a.txt", "a");
  EXPECT_EQ(act_on_copy("download_exists", path, copy), false);

  const std::pair<Path, std::string> refusals[] = {
      {"Downloads/a.txt", "artifact download path must be absolute"},
      {downloads / "sub/a.txt", "artifact download is outside the Downloads directory"},
      {downloads / "a (0).txt", "artifact download filename does not match the task artifact"},
      {downloads / "a (01).txt", "artifact download filename does not match the task artifact"},
      {downloads / "a (10000).txt", "artifact download filename does not match the task artifact"},
  };
  for (const auto& [claimed, refusal] : refusals)
    EXPECT_EQ(error_of([&] { act_on_copy("open", path, {{"path", claimed}, {"identity", ""}}); }), refusal);
}

TEST_F(ArtifactCommands, SaveAsReplacesTheDestinationWholeOrNotAtAll) {
  const std::string content = random_bytes(1 << 16);
  const std::string path = add_output("a.bin", content);
  EXPECT_EQ(act("save_as", path), nullptr);

  const Path destination = *(app.save_choice = home() / "chosen/b.bin");
  write_file(destination, "old");
  {
    const ScopeExit restore = fill_the_disk();
    EXPECT_THAT(error_of([&] { act("save_as", path); }), StartsWith("could not copy artifact: "));
  }
  EXPECT_EQ(read_file(destination), "old");
  EXPECT_EQ(act("save_as", path), destination.native());
  EXPECT_TRUE(read_file(destination) == content);
  EXPECT_EQ(fs::status(destination).permissions(), fs::perms(0600));
  EXPECT_THAT(names_in(destination.parent_path()), ElementsAre("b.bin"));

  fs::create_symlink(path, *(app.save_choice = home() / "link"));
  EXPECT_EQ(error_of([&] { act("save_as", path); }), "cannot save an artifact over its original file");
}

TEST_F(ArtifactCommands, TheFileManagerSelectsTheArtifactOrItsDownload) {
  BusFileManager file_manager;
  const std::string path = add_output("a b,#中.txt", "a");
  act("reveal", path);
  EXPECT_EQ(file_manager.next_shown(), fmt::format("file://{}/outputs/a%20b%2C%23%E4%B8%AD.txt", run));
  EXPECT_EQ(act_on_copy("open", path, act("download", path)), true);
  EXPECT_THAT(file_manager.next_shown(), HasSubstr("/Downloads/a%20b"));
}

TEST_F(ArtifactCommands, WithoutAFileManagerTheFolderIsOpenedAndNeverTheFile) {
  const std::string path = add_output("a.sh", "a");
  install_script("xdg-open", R"(printf %s "$1" >"$HOME/opened")");
  act("reveal", path);
  EXPECT_TRUE(eventually([&] { return read_file_if_exists(home() / "opened") == (run / "outputs").native(); }));

  install_script("xdg-open", "exit 3");
  EXPECT_THAT(error_of([&] { act("reveal", path); }), StartsWith("file manager could not reveal "));
}

}  // namespace
}  // namespace vemra::test

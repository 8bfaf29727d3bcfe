/*
 * Checks that files are replaced whole or not at all, that failures leave the old content in
 * place, and that paths are compared by component. Each test works in the temporary home; the
 * writer that dies does so in a forked process.
 */
#include "util/files.h"

#include <csignal>

#include "support/expectations.h"
#include "support/forked_process.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

std::vector<Path> files_in(const Path& folder) {
  return {fs::directory_iterator(folder), {}};
}

TEST(AtomicFile, AWriterKilledMidwayLeavesTheOldFileWhole) {
  const Path path = home() / "data/file";
  write_file(path, "old");
  ForkedProcess writer([&] {
    AtomicFile file(path);
    file.write("half of the n");
    // SIGKILL cannot be caught, so no destructor runs and the temporary file stays behind beside
    // the old one.
    std::raise(SIGKILL);
  });
  EXPECT_FALSE(writer.succeeded());
  EXPECT_EQ(read_file(path), "old");
  // What it leaves can be told from every other file.
  const std::vector<Path> left = files_in(home() / "data");
  ASSERT_EQ(left.size(), 2);
  EXPECT_EQ(std::ranges::count_if(left, is_atomic_file_temporary), 1);
  // A temporary name needs a file name, 12 hexadecimal digits and ".tmp". The names here lack the
  // digits, have the wrong ending, hold a "g" among the digits or have nothing before them.
  for (const char* name : {"file", "file.tmp", "notes.0123456789ab.json", "file.0123456789ag.tmp", ".0123456789ab.tmp"})
    EXPECT_FALSE(is_atomic_file_temporary(name)) << name;
}

TEST(AtomicFile, ASecretIsPrivateBeforeItsFirstByte) {
  constexpr auto PRIVATE = fs::perms::owner_read | fs::perms::owner_write;
  const Path path = home() / "auth.json";
  write_file(path, "readable");
  AtomicFile file(path, {.access = FileAccess::OwnerOnly, .durable = true});
  // Checked before anything is written, as a secret must not pass through a file that others can
  // read. The old file's wider permissions are not taken over.
  EXPECT_EQ(fs::status(file.temporary_path()).permissions(), PRIVATE);
  file.commit();
  EXPECT_EQ(fs::status(path).permissions(), PRIVATE);
}

TEST(AtomicFile, AFailedRenameKeepsTheTargetAndLeavesNothing) {
  // 255 bytes is the longest name that common Linux file systems take, so the temporary name
  // cannot simply be the target's with more added. Writing "inside" makes the target a folder,
  // onto which a file cannot be renamed.
  const Path target = home() / "data" / std::string(255, 'n');
  write_file(target / "inside", "kept");
  EXPECT_THAT(error_of([&] { write_file(target, "new"); }), EndsWith("Is a directory"));
  EXPECT_THAT(files_in(home() / "data"), ElementsAre(target));
  EXPECT_EQ(read_file(target / "inside"), "kept");
}

TEST(Files, OnlyAMissingFileCountsAsAbsent) {
  EXPECT_EQ(read_file_if_exists(home() / "missing"), std::nullopt);
  EXPECT_THAT(error_of([] { read_file_if_exists(home()); }), EndsWith("Is a directory"));
  write_file(home() / "a", "secret");
  // A C string would end at the zero byte and open "a", which exists; the name must be refused
  // instead.
  EXPECT_THAT(error_of([] { read_file(home() / std::string("a\0.txt", 6)); }), EndsWith("Invalid argument"));
}

TEST(JsonFile, KeepsAsideWhatDoesNotParseOrHasAnotherShape) {
  const Path path = home() / "data/list.json";
  const auto is_list = [](const Json& value) { return value.is_array(); };
  for (const char* damaged : {"[1, 2", "{}"}) {
    write_file(path, damaged);
    // The damaged file is moved out of the way, so the new list does not overwrite it. After two
    // rounds the folder holds both damaged texts and the list.
    EXPECT_FALSE(read_json_or_keep_aside(path, is_list));
    write_json_atomic(path, Json::array());
    EXPECT_TRUE(read_json_or_keep_aside(path, is_list));
  }
  std::vector<std::string> contents;
  for (const Path& file : files_in(home() / "data")) contents.push_back(read_file(file));
  EXPECT_THAT(contents, testing::UnorderedElementsAre("[1, 2", "{}", "[]"));
}

TEST(Path, WithinComparesWholeComponents) {
  // "/runs/ab" shares letters with "/runs/a" but no whole component, and ".." is resolved before
  // comparing. A folder contains itself, and an empty folder contains nothing.
  const struct {
    const char* path;
    const char* folder;
    bool within;
  } cases[] = {
      {"/runs/a/b", "/runs/a", true},     {"/runs/a", "/runs/a/", true}, {"/runs/ab", "/runs/a", false},
      {"/runs/a/../b", "/runs/a", false}, {"runs/a", "/runs", false},    {"a", "", false},
  };
  for (const auto& [path, folder, within] : cases) EXPECT_EQ(is_within(path, folder), within) << path;
}

}  // namespace
}  // namespace vemra::test

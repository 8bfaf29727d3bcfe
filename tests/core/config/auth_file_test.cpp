/*
 * Tests the shared credentials file: a save changes one section, keeps the rest and limits access
 * to the owner. Damaged content reads as empty but is not lost by the next save. Writers in
 * several threads and processes must take turns, since each save reads the whole file and writes
 * it back.
 */
#include "config/auth_file.h"

#include "async/parallel.h"
#include "support/expectations.h"
#include "support/forked_process.h"
#include "util/files.h"

namespace vemra::test {
namespace {

void save_section(const std::string& name) {
  update_auth_file(auth_file_path(), [&](Json& sections) { sections[name] = {{"api_key", "secret"}}; });
}

TEST(AuthFile, ASaveKeepsOtherSectionsAndMakesTheFilePrivate) {
  write_file(auth_file_path(), R"({"other": [1]})");
  save_section("openai");
  EXPECT_EQ(read_auth_file(), parse_json(R"({"openai": {"api_key": "secret"}, "other": [1]})"));
  EXPECT_EQ(fs::status(auth_file_path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AuthFile, ADamagedFileReadsAsEmptyAndOutlivesTheNextSave) {
  // The closing braces are missing, so this does not parse.
  const std::string damaged = R"({"kimi": {"api_key": "the only copy")";
  write_file(auth_file_path(), damaged);
  EXPECT_EQ(read_auth_file(), Json::object());

  save_section("openai");
  EXPECT_TRUE(read_auth_file().contains("openai"));
  std::vector<std::string> contents;
  // Every file in the folder is read, so the test does not depend on the name of the kept copy.
  for (const auto& entry : fs::directory_iterator(auth_file_path().parent_path())) contents.push_back(read_file(entry));
  EXPECT_THAT(contents, testing::Contains(damaged));
}

TEST(AuthFile, ConcurrentSavesFromThreadsAndProcessesLoseNothing) {
  const auto save_ten = [](std::string_view writer) {
    parallel_for(10, 5, [&](size_t n) { save_section(fmt::format("{}{}", writer, n)); });
  };
  ForkedProcess other([&] { save_ten("theirs"); });
  save_ten("ours");
  ASSERT_TRUE(other.succeeded());
  // Ten sections from each process under distinct names make 20, and one overwritten update would
  // lower the count.
  EXPECT_EQ(read_auth_file().size(), 20U);
}

}  // namespace
}  // namespace vemra::test

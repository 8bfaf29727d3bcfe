/*
 * Checks that the install id is replaced when invalid, is stable once stored, and is still given
 * when it cannot be stored.
 */
#include "config/install_identity.h"

#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

TEST(InstallIdentity, AnInvalidIdIsReplacedByOneThatLasts) {
  const Path file = home() / "telemetry/identity.json";
  write_file(file, R"({"install_id": "not-a-uuid"})");

  const std::string id = load_or_create_install_id(home());
  // A UUID in text form has 36 characters: 32 hexadecimal digits and four hyphens.
  EXPECT_EQ(id.size(), 36U);
  EXPECT_EQ(text_at(read_json_file(file), "install_id"), id);
  EXPECT_EQ(load_or_create_install_id(home()), id);
}

TEST(InstallIdentity, AFolderThatCannotBeWrittenStillGivesAnId) {
  // A regular file stands where the folder should be, so nothing can be created beneath it.
  write_file(home() / "a-file", "");
  EXPECT_EQ(load_or_create_install_id(home() / "a-file").size(), 36U);
}

}  // namespace
}  // namespace vemra::test

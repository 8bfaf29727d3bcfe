/*
 * Pins down where data, settings and credentials live for different values of the home variables,
 * and which tildes are expanded.
 */
#include "config/paths.h"

#include "config/auth_file.h"
#include "config/settings.h"
#include "support/expectations.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

TEST(Paths, VemraHomeMovesTheDataButNotTheSettingsOrTheCredentials) {
  set_env("VEMRA_HOME", "/data");
  EXPECT_EQ(app_data_dir(), "/data/app");
  EXPECT_EQ(config_path(), home() / ".vemra/config.json");
  EXPECT_EQ(auth_file_path(), home() / ".vemra/auth.json");

  // An empty variable counts as unset and falls back to the home directory.
  set_env("VEMRA_HOME", "");
  EXPECT_EQ(vemra_home_dir(), home() / ".vemra");
}

TEST(Paths, WithoutAHomeSettingsFailAndDataIsRelative) {
  set_env("HOME", std::nullopt);
  set_env("VEMRA_HOME", std::nullopt);
  EXPECT_EQ(vemra_home_dir(), ".vemra");
  EXPECT_EQ(expand_tilde_path("~/runs"), "~/runs");
  EXPECT_EQ(error_of(load_config), "could not resolve $HOME for ~/.vemra/config.json");
  EXPECT_EQ(error_of(auth_file_path), "could not resolve $HOME");
  // Reading gives an empty object even though the path itself cannot be resolved.
  EXPECT_EQ(read_auth_file(), Json::object());
}

TEST(Paths, OnlyTheUsersOwnTildeIsExpanded) {
  // The doubled slash must not turn the rest into the absolute path /a, and ~other stays as it is
  // because it names another user.
  const std::pair<std::string_view, Path> cases[] = {
      {"~", home()}, {"~/a", home() / "a"}, {"~//a", home() / "a"}, {"~other/a", "~other/a"}, {"a/~", "a/~"},
  };
  for (const auto& [text, path] : cases) EXPECT_EQ(expand_tilde_path(text), path) << text;
}

}  // namespace
}  // namespace vemra::test

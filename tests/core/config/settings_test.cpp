/*
 * Tests the settings file through its whole cycle: loading with defaults, checking and storing one
 * key, removing one key, and saving from several writers at once. Setting a key is strict about
 * the new value but tolerant of a wrong old one, while a file that is no JSON object is never
 * touched. Aliases and sloppy input are reduced to one stored form, which the tests read back both
 * as raw JSON and through the loader. The last test covers how the environment and the setting
 * combine into the cloud address.
 */
#include "config/settings.h"

#include "async/parallel.h"
#include "config/paths.h"
#include "config/service_urls.h"
#include "support/expectations.h"
#include "support/forked_process.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {
namespace {

using enum BrowserActionSpeed;

TEST(Settings, AStoredSpeedReplacesOnlyItsPlatformsDefault) {
  EXPECT_EQ(load_config().chrome.profile, ChromeProfile::Existing);
  // A speed may be a plain string or an object with the speed as its key, as for dy. The unknown
  // member "new" is ignored.
  write_file(config_path(), R"({"browser": {"action_speeds": {"xhs": "slow", "dy": {"instant": null}}}, "new": 1})");

  const BrowserConfig browser = load_config().browser;
  // Only xhs and dy are stored; instagram and linkedin show their own defaults. XHS gets Normal
  // because the lookup is case-sensitive.
  const std::pair<std::string_view, BrowserActionSpeed> cases[] = {
      {"xhs", Slow}, {"dy", Instant}, {"instagram", Instant}, {"linkedin", Slow}, {"x", Normal}, {"XHS", Normal},
  };
  for (const auto& [platform, speed] : cases) EXPECT_EQ(browser.action_speed_for(platform), speed) << platform;
}

TEST(Settings, ValuesAreStoredInTheirCheckedFormUnderTheMainKey) {
  // Keys and values are trimmed, and aliases such as output-dir and server.url land under the main
  // key. A relative runs directory becomes absolute and its tilde is expanded, whereas the profile
  // directory keeps its tilde as written.
  const struct {
    std::string key, value, pointer, stored;
  } cases[] = {
      {" browser.action_speeds.my_site-2 ", " SLOW ", "/browser/action_speeds/my_site-2", "slow"},
      {"chrome.profile", "Managed", "/chrome/profile", "managed"},
      {"chrome.profile-dir", " ~/profile ", "/chrome/profile_dir", "~/profile"},
      {"output-dir", "runs", "/runs/dir", fs::current_path() / "runs"},
      {"runs.dir", "~/runs", "/runs/dir", home() / "runs"},
      {"server.url", "https://cloud.example.test/api//", "/cloud/base_url", "https://cloud.example.test/api"},
  };
  // All rows write to the same file, so the load afterwards sees their values together.
  for (const auto& [key, value, pointer, stored] : cases) {
    EXPECT_EQ(set_config_key(key, value), stored);
    EXPECT_EQ(read_json_file(config_path()).at(Json::json_pointer(pointer)), stored);
  }

  const VemraConfig config = load_config();
  EXPECT_EQ(config.chrome.profile, ChromeProfile::Managed);
  EXPECT_EQ(config.chrome.profile_dir, "~/profile");
  EXPECT_EQ(config.runs.dir, home() / "runs");
}

TEST(Settings, ARefusedSettingLeavesTheFileUnchanged) {
  // The unusual spacing makes even a mere rewrite of the same data show up as a change.
  const std::string before = R"({ "chrome": {"profile": "auto"} })";
  write_file(config_path(), before);
  const struct {
    std::string key, value, error;
  } cases[] = {
      {"chrome.\"x", "1", R"(unknown config key "chrome.\"x"; supported keys: browser.action_speeds.<platform>, )"},
      {"browser.action_speeds.", "slow", R"(invalid platform id in config key "browser.action_speeds.")"},
      {"browser.action_speeds.a.b", "slow", "invalid platform id"},
      {"browser.action_speeds.X", "slow", "invalid platform id"},
      {"browser.action_speeds.x", "fast", R"(invalid browser action speed "fast"; expected instant, normal, or slow)"},
      {"chrome.profile", "mine", R"(invalid chrome profile "mine"; expected existing, managed, auto, or remote)"},
      {"runs.dir", " ",
       fmt::format("config value cannot be empty; to clear runs.dir, remove it from {}", config_path())},
      {"cloud.base_url", "//", "cloud.base_url cannot be empty"},
      {"cloud.base_url", "ftp://a.test", "cloud.base_url must start with http:// or https:// and name a host"},
      {"cloud.base_url", "https://", "cloud.base_url must start with"},
      {"cloud.base_url", "https://:80/a", "cloud.base_url must start with"},
  };
  for (const auto& row : cases) {
    EXPECT_THAT(error_of([&] { set_config_key(row.key, row.value); }), StartsWith(row.error));
    EXPECT_EQ(read_file(config_path()), before);
  }
}

TEST(Settings, AFileThatIsNoJsonObjectIsReportedAndNeverOverwritten) {
  const std::pair<std::string, std::string> cases[] = {
      {"{\"runs\": ", fmt::format("failed to parse {}: ", config_path())},
      {"[]", fmt::format("{} must contain a JSON object", config_path())},
  };
  // Setting and unsetting must fail like loading does, since writing would replace content that
  // could not be understood.
  for (const auto& [content, error] : cases) {
    write_file(config_path(), content);
    EXPECT_THAT(error_of(load_config), StartsWith(error));
    EXPECT_THAT(error_of([] { set_config_key("chrome.profile", "auto"); }), StartsWith(error));
    EXPECT_THAT(error_of([] { unset_config_key("chrome.profile"); }), StartsWith(error));
    EXPECT_EQ(read_file(config_path()), content);
  }
}

TEST(Settings, AWrongValueFailsLoadingAndCanBeCorrected) {
  // These files are valid JSON with a wrong value somewhere on the path to the key. The loader
  // accepts only the exact spelling, so "Auto" fails here although setting a key ignores case.
  const struct {
    std::string content, key, value;
  } cases[] = {
      {R"({"chrome": {"profile": "Auto"}})", "chrome.profile", "auto"},
      {R"({"chrome": "auto"})", "chrome.profile", "auto"},
      {R"({"browser": {"action_speeds": ["slow"]}})", "browser.action_speeds.x", "slow"},
      {R"({"browser": {"action_speeds": {"x": 2}}})", "browser.action_speeds.x", "slow"},
      {R"({"runs": {"dir": 5}})", "runs.dir", "/runs"},
  };
  for (const auto& [content, key, value] : cases) {
    write_file(config_path(), content);
    EXPECT_THAT(error_of(load_config), StartsWith("failed to parse ~/.vemra/config.json: ")) << content;
    // Where a parent is no object, as with "chrome": "auto", it has to be replaced by one before
    // the value can be stored.
    set_config_key(key, value);
    EXPECT_NO_THROW(load_config()) << content;
  }
}

TEST(Settings, UnsettingRemovesEmptiedObjectsAndKeepsUnknownMembers) {
  // "cloud" is a number, so unsetting cloud.url finds nothing to enter and must leave it. "later"
  // was empty from the start and stays, because only objects emptied by the removal go.
  const std::string unknown = R"({"chrome": {"colour": "red"}, "cloud": 3, "later": {}})";
  write_file(config_path(), unknown);
  set_config_key("browser.action_speeds.x", "slow");
  set_config_key("chrome.profile", "remote");

  // The browser object disappears completely, while chrome survives because of its unknown colour.
  for (const char* key : {"browser.action_speeds.x", "chrome.profile", "runs_dir", "cloud.url"}) unset_config_key(key);
  EXPECT_EQ(read_json_file(config_path()), parse_json(unknown));
}

TEST(Settings, ConcurrentSavesFromThreadsAndProcessesLoseNothing) {
  const auto save_ten = [](std::string_view writer) {
    parallel_for(10, 5,
                 [&](size_t n) { set_config_key(fmt::format("browser.action_speeds.{}{}", writer, n), "slow"); });
  };
  // The other process is started before this one begins its own saves, so that the two can
  // overlap.
  ForkedProcess other([&] { save_ten("theirs"); });
  save_ten("ours");
  ASSERT_TRUE(other.succeeded());
  // Ten platforms from each process make 20, and a save based on an outdated read would drop some.
  EXPECT_EQ(load_config().browser.action_speeds.size(), 20U);
}

TEST(ServiceUrls, TheCloudHasNoDefaultAndTheEnvironmentWinsOverTheSetting) {
  EXPECT_EQ(configured_base_url(), std::nullopt);
  set_config_key("cloud.base_url", "https://setting.test");
  // A blank variable counts as unset, so the setting applies.
  set_env("VEMRA_CLOUD_BASE_URL", " ");
  EXPECT_EQ(configured_base_url(), "https://setting.test");
  set_env("VEMRA_CLOUD_BASE_URL", " https://environment.test// ");
  EXPECT_EQ(configured_base_url(), "https://environment.test");
}

}  // namespace
}  // namespace vemra::test

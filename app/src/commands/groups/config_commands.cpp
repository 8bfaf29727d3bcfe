/*
 * Reads and changes the stored settings for the settings menu. `config_get` loads the
 * configuration anew on each call and sends each folder setting next to its default, while the
 * other two commands pass a key on to the config functions.
 */
#include "cdp/connection/connect_options.h"
#include "commands/groups/groups.h"
#include "config/paths.h"
#include "config/settings.h"
#include "util/environment.h"

namespace vemra {
namespace {

std::string default_profile_dir() {
  try {
    return managed_chrome_user_data_dir();
  } catch (const std::exception&) {
    // An empty default lets the rest of the menu still be shown.
    return "";
  }
}

// What the settings menu shows: each setting as it is stored, and what applies without it.
OrderedJson desktop_config() {
  const VemraConfig config = load_config();
  // A folder that is not set appears as an empty string. VEMRA_RUNS_DIR, when set, takes the place
  // of the standard output folder.
  return {{"chrome_source", to_string(config.chrome.profile)},
          {"chrome_profile_dir", config.chrome.profile_dir.value_or("")},
          {"chrome_profile_dir_default", default_profile_dir()},
          {"output_dir", config.runs.dir.value_or("")},
          {"output_dir_default", env_value("VEMRA_RUNS_DIR").value_or(standard_runs_root())}};
}

}  // namespace

void add_config_commands(Application& app) {
  app.commands.add("config_get", Lane::InOrder, desktop_config);
  app.commands.add("config_set", Lane::InOrder, [](const Arguments& given) {
    const std::string key = given.string("key");
    set_config_key(key, given.string("value"));
  });
  app.commands.add("config_unset", Lane::InOrder,
                   [](const Arguments& given) { unset_config_key(given.string("key")); });
}

}  // namespace vemra

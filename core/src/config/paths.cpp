/*
 * Works out paths from HOME and VEMRA_HOME, read anew on each call. The settings follow HOME
 * alone, while the data folder prefers VEMRA_HOME.
 */
#include "config/paths.h"

#include "util/environment.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view FOLDER_NAME = ".vemra";

}  // namespace

std::optional<Path> user_home_dir() {
  const auto home = env_raw("HOME");
  if (!home || home->empty()) return std::nullopt;
  return Path(*home);
}

Path user_settings_dir() {
  const auto home = user_home_dir();
  if (!home) throw Error("could not resolve $HOME");
  return *home / FOLDER_NAME;
}

Path config_path() {
  // Checked first so that the error names the config file.
  if (!user_home_dir()) throw Error("could not resolve $HOME for ~/.vemra/config.json");
  return user_settings_dir() / "config.json";
}

Path vemra_home_dir() {
  if (const auto chosen = env_value("VEMRA_HOME")) return *chosen;
  // An empty Path joined with the folder name gives the relative ".vemra".
  return user_home_dir().value_or(Path()) / FOLDER_NAME;
}

Path app_data_dir() {
  return vemra_home_dir() / "app";
}

Path standard_runs_root() {
  return user_home_dir().value_or("") / ".vemra/runs";
}

Path expand_tilde_path(std::string_view text) {
  const auto home = user_home_dir();
  // Other forms, such as "~name/x", come back unchanged; "~//x" becomes "x" under the home
  // directory.
  if (home && text == "~") return *home;
  // A second slash would make the rest absolute, and so replace the home directory.
  if (home && text.starts_with("~/")) return *home / trim_start(text.substr(1), "/");
  return text;
}

}  // namespace vemra

/*
 * Works out which browser profile directory a connection uses. One entry reads the configuration
 * and keeps its directory just for the modes that may launch a browser; the other falls back on
 * environment variables, whose values may themselves name variables. Nothing is cached, so each
 * call sees the current settings.
 */
#include "cdp/connection/connect_options.h"

#include <algorithm>

#include "config/paths.h"
#include "config/settings.h"
#include "util/environment.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

// Removes "NAME" or "{NAME}" from the front of `text`. Empty when neither stands there.
std::string pop_variable_name(std::string_view& text) {
  const size_t brace = text.starts_with('{') ? text.find('}') : text.npos;
  const auto is_name_char = [](char c) { return is_ascii_alphanumeric(c) || c == '_'; };
  // "{HOME}/x" takes 6 characters and yields "HOME". An unclosed "{HOME" takes none, so the caller
  // keeps its "$" as plain text.
  const size_t size = brace != text.npos ? brace + 1 : std::ranges::find_if_not(text, is_name_char) - text.begin();
  const std::string name(trim(text.substr(0, size), "{}"));
  text.remove_prefix(size);
  return name;
}

Path expand_path(std::string_view text) {
  std::string expanded;
  while (const auto halves = split_once(text, "$")) {
    expanded += halves->first;
    text = halves->second;
    const std::string name = pop_variable_name(text);
    const auto value = name.empty() ? "$" : env_raw(name.c_str());
    if (!value) {
      throw Error(
          "failed to expand the browser profile directory: ${} is not set; set it, or correct "
          "VEMRA_CHROME_PROFILE_DIR or VEMRA_HOME",
          name);
    }
    // An inserted value is not scanned again, so a "$" inside it stays as it is.
    expanded += *value;
  }
  return expand_tilde_path(expanded.append(text));
}

}  // namespace

ChromeConnectOptions ChromeConnectOptions::from_config() {
  const ChromeConfig chrome = load_config().chrome;
  ChromeConnectOptions options{.profile = chrome.profile};
  // In the other modes a configured directory is ignored without an error.
  const bool may_launch = chrome.profile == ChromeProfile::Managed || chrome.profile == ChromeProfile::Auto;
  if (may_launch && chrome.profile_dir && !is_blank(*chrome.profile_dir))
    options.user_data_dir = expand_tilde_path(*chrome.profile_dir);
  return options;
}

Path managed_chrome_user_data_dir() {
  if (const auto folder = env_value("VEMRA_CHROME_PROFILE_DIR")) return expand_path(*folder);
  const auto home = env_value("VEMRA_HOME");
  return (home ? expand_path(*home) : vemra_home_dir()) / "chrome-profile";
}

}  // namespace vemra

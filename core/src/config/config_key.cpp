/*
 * Checks the keys and values of settings that arrive as text. ConfigKey::parse resolves a name or
 * an alias to one canonical name and pairs it with a check function. checked_value later runs that
 * function, which either throws or returns the value in the form to be stored. Most keys come from
 * a fixed table, while an action speed has a platform id as the end of its key.
 */
#include "config/config_key.h"

#include <algorithm>

#include "config/browser_action_speed.h"
#include "config/chrome_profile.h"
#include "config/paths.h"
#include "net/url.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

std::string checked_speed(std::string_view value) {
  // Parsing and naming again yields the canonical spelling, so "SLOW" becomes "slow".
  return std::string(to_string(parse_browser_action_speed(value)));
}

std::string checked_profile(std::string_view value) {
  return std::string(to_string(parse_chrome_profile(value)));
}

std::string as_given(std::string_view value) {
  return std::string(value);
}

std::string as_absolute_path(std::string_view value) {
  // The tilde is expanded first, since fs::absolute would take "~" for a folder under the current
  // one.
  return fs::absolute(expand_tilde_path(value));
}

std::string checked_base_url(std::string_view value) {
  const std::string_view url = trim_end(value, "/");
  if (url.empty()) throw Error("cloud.base_url cannot be empty");
  const bool is_web_address = url.starts_with("http://") || url.starts_with("https://");
  if (!is_web_address || !Url::try_parse(url)) {
    throw Error("cloud.base_url must start with http:// or https:// and name a host");
  }
  return std::string(url);
}

struct FixedKey {
  std::string_view name;
  std::vector<std::string_view> aliases;
  std::string (*check)(std::string_view value);
};

const FixedKey FIXED_KEYS[] = {
    {"chrome.profile", {}, checked_profile},
    {"chrome.profile_dir", {"chrome.profile-dir"}, as_given},
    {"runs.dir", {"runs_dir", "runs-dir", "output.dir", "output_dir", "output-dir"}, as_absolute_path},
    {"cloud.base_url", {"cloud.base-url", "cloud.url", "server.url"}, checked_base_url},
};

bool is_platform_id(std::string_view text) {
  // A dot is refused, so the id stays a single member when members() splits the name.
  return !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string_view::npos;
}

}  // namespace

ConfigKey ConfigKey::parse(std::string_view text) {
  const std::string_view name = trim(text);
  if (const auto platform = strip_prefix(name, "browser.action_speeds.")) {
    if (!is_platform_id(*platform)) throw Error("invalid platform id in config key {}", in_quotes(name));
    return {name, checked_speed};
  }
  for (const FixedKey& key : FIXED_KEYS) {
    // The canonical name is returned even for an alias: "server.url" gives "cloud.base_url", and
    // both reach the same setting.
    if (name == key.name || std::ranges::count(key.aliases, name) > 0) return {key.name, key.check};
  }
  throw Error(
      "unknown config key {}; supported keys: browser.action_speeds.<platform>, chrome.profile, chrome.profile_dir, "
      "runs.dir, cloud.base_url",
      in_quotes(name));
}

std::vector<std::string> ConfigKey::members() const {
  const auto names = split(name_, ".");
  return {names.begin(), names.end()};
}

std::string ConfigKey::checked_value(std::string_view value) const {
  if (is_blank(value))
    throw Error("config value cannot be empty; to clear {}, remove it from {}", name_, config_path());
  return check_(trim(value));
}

}  // namespace vemra

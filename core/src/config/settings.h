// The settings in ~/.vemra/config.json. Nothing is cached, so a change applies to the next call.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/browser_action_speed.h"
#include "config/chrome_profile.h"

namespace vemra {

struct BrowserConfig {
  std::map<std::string, BrowserActionSpeed, std::less<>> action_speeds;

  // The configured speed, else the platform's default.
  BrowserActionSpeed action_speed_for(std::string_view platform) const;
};

struct ChromeConfig {
  ChromeProfile profile = ChromeProfile::Existing;
  // As stored: a leading "~" is not yet expanded.
  std::optional<std::string> profile_dir;
};

struct RunsConfig {
  std::optional<std::string> dir;
};

struct CloudConfig {
  std::optional<std::string> base_url;
};

struct VemraConfig {
  BrowserConfig browser;
  ChromeConfig chrome;
  RunsConfig runs;
  CloudConfig cloud;
};

// A missing file gives the defaults, and unknown members are ignored. A file that is unreadable, is not JSON or holds
// a wrong value is an error.
VemraConfig load_config();

// Checks and stores a value under a `ConfigKey` or one of its aliases, and gives it as stored. All else in the file is
// kept, and after a failure the file is unchanged.
std::string set_config_key(std::string_view key, std::string_view value);
// Also removes the objects that this leaves empty. A key that was not set is no error.
void unset_config_key(std::string_view key);

}  // namespace vemra

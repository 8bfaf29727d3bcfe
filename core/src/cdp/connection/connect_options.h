#pragma once

#include <optional>

#include "config/chrome_profile.h"
#include "util/path.h"

namespace vemra {

struct ChromeConnectOptions {
  ChromeProfile profile = ChromeProfile::Existing;
  // Only in the managed and auto modes, and there only when it is configured.
  std::optional<Path> user_data_dir;

  // Reads the configuration file anew.
  static ChromeConnectOptions from_config();
  bool operator==(const ChromeConnectOptions&) const = default;
};

// The managed browser's profile when none is configured.
Path managed_chrome_user_data_dir();

}  // namespace vemra

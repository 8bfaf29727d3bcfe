#pragma once

#include <string_view>

namespace vemra {

// Which browser Vemra drives.
enum class ChromeProfile {
  // The user's own, already running.
  Existing,
  // One that Vemra starts, with a profile of its own.
  Managed,
  // The user's if one is found, else a managed one.
  Auto,
  // One hosted by the cloud service.
  Remote,
};

// "existing", "managed", "auto" or "remote"
std::string_view to_string(ChromeProfile profile);
// Ignores surrounding white space and ASCII case.
ChromeProfile parse_chrome_profile(std::string_view text);

}  // namespace vemra

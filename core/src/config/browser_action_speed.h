#pragma once

#include <string_view>

namespace vemra {

// How far apart the browser actions on one platform are kept.
enum class BrowserActionSpeed { Instant, Normal, Slow };

// "instant", "normal" or "slow"
std::string_view to_string(BrowserActionSpeed speed);
// Ignores surrounding white space and ASCII case.
BrowserActionSpeed parse_browser_action_speed(std::string_view text);

}  // namespace vemra

/*
 * Converts between action speeds and their names through one table, whose names must stand in the
 * order of the enum's values, or a speed would be read and written as another.
 */
#include "config/browser_action_speed.h"

#include "config/enum_names.h"
#include "util/error.h"

namespace vemra {
namespace {

constexpr EnumNames<BrowserActionSpeed, 3> SPEEDS{{"instant", "normal", "slow"}};

}  // namespace

std::string_view to_string(BrowserActionSpeed speed) {
  return SPEEDS.name_of(speed);
}

BrowserActionSpeed parse_browser_action_speed(std::string_view text) {
  if (const auto speed = SPEEDS.find(text)) return *speed;
  throw Error("invalid browser action speed {}; expected instant, normal, or slow", in_quotes(text));
}

}  // namespace vemra

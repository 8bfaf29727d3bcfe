/*
 * Converts between browser choices and their names through one table in the order of the enum; a
 * new choice needs its name there and in the error text, which is written by hand.
 */
#include "config/chrome_profile.h"

#include "config/enum_names.h"
#include "util/error.h"

namespace vemra {
namespace {

constexpr EnumNames<ChromeProfile, 4> PROFILES{{"existing", "managed", "auto", "remote"}};

}  // namespace

std::string_view to_string(ChromeProfile profile) {
  return PROFILES.name_of(profile);
}

ChromeProfile parse_chrome_profile(std::string_view text) {
  if (const auto profile = PROFILES.find(text)) return *profile;
  throw Error("invalid chrome profile {}; expected existing, managed, auto, or remote", in_quotes(text));
}

}  // namespace vemra

/*
 * Parses the text with a callback that keeps, for each open object, its current key and the keys
 * seen so far, and throws at the first repeat that matters.
 */
#include "util/repeated_keys.h"

#include <set>
#include <vector>

#include "util/error.h"
#include "util/json.h"

namespace vemra {

void refuse_repeated_keys(std::string_view text, const std::function<bool(KeyPath)>& matters) {
  // One entry each for every object that is open.
  std::vector<std::string> path;
  std::vector<std::set<std::string>> seen;
  const auto watch = [&](int, Json::parse_event_t event, const Json& token) {
    if (event == Json::parse_event_t::object_start) {
      // The empty string holds this object's place until its first key overwrites it.
      path.emplace_back();
      seen.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      path.pop_back();
      seen.pop_back();
    } else if (event == Json::parse_event_t::key) {
      path.back() = token;
      if (!seen.back().insert(path.back()).second && matters(path)) throw Error("duplicate field `{}`", path.back());
    }
    return true;
  };
  std::ignore = Json::parse(text, watch, false);
}

}  // namespace vemra

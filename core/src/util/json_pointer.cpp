/*
 * Builds JSON Pointers one step at a time and looks them up in a value.
 */
#include "util/json_pointer.h"

#include "util/text.h"

namespace vemra {

std::string child_pointer(std::string_view parent, std::string_view key) {
  // "~" must be escaped first: "a/b" becomes "a~1b", while the other order would give "a~01b".
  return fmt::format("{}/{}", parent, replace_all(replace_all(key, "~", "~0"), "/", "~1"));
}

std::string child_pointer(std::string_view parent, uint64_t index) {
  return fmt::format("{}/{}", parent, index);
}

Json* find_by_pointer(Json& value, const std::string& pointer) {
  try {
    return &value.at(Json::json_pointer(pointer));
  } catch (const Json::exception&) {
    return nullptr;
  }
}

}  // namespace vemra

/*
 * Reads the fields of a record strictly, throwing errors that name the key. Apart from
 * required_integer, the readers here go through optional_field, which treats null as missing and
 * checks the type. Returned references and pointers point into `object`, which must outlive them.
 */
#include "util/json_fields.h"

#include "util/error.h"

namespace vemra {

const Json& required_field(const Json& object, std::string_view key, Json::value_t type) {
  if (const Json* value = optional_field(object, key, type)) return *value;
  throw Error("missing field `{}`", key);
}

const std::string& required_text(const Json& object, std::string_view key) {
  return required_field(object, key, Json::value_t::string).get_ref<const std::string&>();
}

int64_t required_integer(const Json& object, std::string_view key) {
  // A missing field is empty here as well, so it gets the same message as a wrong type.
  if (const auto value = integer_at(object, key)) return *value;
  throw Error("field `{}` must be an integer", key);
}

std::vector<std::string> required_texts(const Json& object, std::string_view key) {
  std::vector<std::string> texts;
  for (const Json& item : required_field(object, key, Json::value_t::array)) {
    if (!item.is_string()) throw Error("field `{}` must be a list of strings", key);
    texts.push_back(item);
  }
  return texts;
}

const Json* optional_field(const Json& object, std::string_view key, Json::value_t type) {
  const Json& value = member(object, key);
  if (value.is_null()) return nullptr;
  // The match is exact: a parsed 5 is stored as unsigned and would fail against number_integer.
  // Json(type) makes an empty value just to get the type's name.
  if (value.type() != type) throw Error("field `{}` must be of type {}", key, Json(type).type_name());
  return &value;
}

std::optional<std::string> optional_text(const Json& object, std::string_view key) {
  const Json* value = optional_field(object, key, Json::value_t::string);
  return value ? as_string(*value) : std::nullopt;
}

}  // namespace vemra

#include "sites/common/records/strict_record.h"

#include <fmt/format.h>

#include "util/error.h"

namespace vemra {
namespace {

using Kind = RecordField::Kind;

std::string_view expected_kind(Kind kind) {
  switch (kind) {
    case Kind::Text:
      return "a string";
    case Kind::Boolean:
      return "a boolean";
    case Kind::Integer:
      return "a signed integer";
    case Kind::Unsigned:
      return "an unsigned integer";
    case Kind::TextList:
    case Kind::Records:
      return "a sequence";
    case Kind::Any:
      break;
  }
  return "any value";
}

// How a value is named in an error: its kind, and a short value where that helps.
std::string described(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::string:
      return "string";
    case Json::value_t::number_float:
      return fmt::format("floating point `{}`", value.get<double>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.dump());
    case Json::value_t::array:
      return "sequence";
    default:
      return "map";
  }
}

[[noreturn]] void wrong_kind(const Json& value, std::string_view expected) {
  throw Error("invalid type: {}, expected {}", described(value), expected);
}

Json empty_value(Kind kind) {
  switch (kind) {
    case Kind::Text:
      return "";
    case Kind::Boolean:
      return false;
    case Kind::Integer:
    case Kind::Unsigned:
      return 0;
    case Kind::TextList:
    case Kind::Records:
      return Json::array();
    case Kind::Any:
      break;
  }
  return nullptr;
}

Json read_field(const Json& value, const RecordField& field, const RecordShape& owner) {
  const auto expect = [&](bool matches) {
    if (!matches) wrong_kind(value, expected_kind(field.kind));
    return value;
  };
  switch (field.kind) {
    case Kind::Text:
      return expect(value.is_string());
    case Kind::Boolean:
      return expect(value.is_boolean());
    case Kind::Integer:
      return expect(as_integer(value).has_value());
    case Kind::Unsigned:
      return expect(as_unsigned(value).has_value());
    case Kind::TextList:
      expect(value.is_array());
      for (const Json& item : value) {
        if (!item.is_string()) wrong_kind(item, "a string");
      }
      return value;
    case Kind::Records:
      return read_records(value, field.records ? *field.records : owner);
    case Kind::Any:
      break;
  }
  return value;
}

}  // namespace

Json read_record(const Json& value, const RecordShape& shape) {
  Json record = Json::object();
  for (const RecordField& field : shape.fields) record[field.key] = empty_value(field.kind);
  const auto set = [&](const RecordField& field, const Json& item) {
    with_context(fmt::format("`{}`", field.key), [&] { record[field.key] = read_field(item, field, shape); });
  };

  if (value.is_object()) {
    for (const RecordField& field : shape.fields) {
      if (const auto found = value.find(field.key); found != value.end()) set(field, *found);
    }
  } else if (value.is_array()) {
    if (value.size() > shape.fields.size()) {
      throw Error("invalid length {}, expected fewer elements in array", value.size());
    }
    for (size_t index = 0; index < value.size(); ++index) set(shape.fields[index], value[index]);
  } else {
    wrong_kind(value, fmt::format("struct {}", shape.name));
  }
  return record;
}

Json read_records(const Json& value, const RecordShape& shape) {
  if (!value.is_array()) wrong_kind(value, "a sequence");
  Json records = Json::array();
  for (size_t index = 0; index < value.size(); ++index) {
    with_context(fmt::format("element {}", index), [&] { records.push_back(read_record(value[index], shape)); });
  }
  return records;
}

Json read_readable_records(const Json& value, const RecordShape& shape) {
  Json records = Json::array();
  if (!value.is_array()) return records;
  for (const Json& item : value) {
    try {
      records.push_back(read_record(item, shape));
    } catch (const Error&) {
      // A card whose markup the reader does not know is left out; the others still count.
    }
  }
  return records;
}

}  // namespace vemra

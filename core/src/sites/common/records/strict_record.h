// Reading the records that a page script reports, strictly: every value must have its field's kind, so that a page
// whose markup changed fails loudly instead of handing on a half-read record.
#pragma once

#include <span>
#include <string_view>

#include "util/json.h"

namespace vemra {

struct RecordShape;

struct RecordField {
  enum class Kind { Text, Boolean, Integer, Unsigned, TextList, Any, Records };

  std::string_view key;
  Kind kind = Kind::Text;
  // For `Records`: the shape of each element. Null stands for the record's own shape, for a tree such as replies.
  const RecordShape* records = nullptr;
};

struct RecordShape {
  // Named in the error for a value that is neither an object nor an array, as "struct NAME".
  std::string_view name;
  // In declaration order, which the array form follows.
  std::span<const RecordField> fields;
};

// An object is read by key and drops the keys that are no field; an array is read in field order and may be shorter
// than the fields. Every field is written, an absent one with its empty default: "", false, 0, null or []. Fails,
// naming the field and the kind it expected, unless the whole record reads.
Json read_record(const Json& value, const RecordShape& shape);
// An array whose every element reads.
Json read_records(const Json& value, const RecordShape& shape);
// The elements of an array that read, in order, skipping the others without a word. Not an array reads as none.
Json read_readable_records(const Json& value, const RecordShape& shape);

}  // namespace vemra

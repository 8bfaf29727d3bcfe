// JSON from anywhere: what it repairs must come out as JSON that reads again to the same value, printed byte for byte
// as the library itself prints it, since stored records must not change.
#include "util/json.h"

#include "input.h"

namespace {

std::string by_library(const vemra::Json& value, int indent) {
  return value.dump(indent, ' ', false, vemra::Json::error_handler_t::replace);
}

void expect_printed_as_by_library(const vemra::Json& value) {
  if (vemra::to_json_text(value) != by_library(value, -1) || vemra::to_pretty_json(value) != by_library(value, 2))
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(vemra::text_of(data, size));
  // Any bytes at all, as a text and as a key.
  expect_printed_as_by_library(vemra::Json::object({{text, vemra::Json::array({text, size})}}));

  const auto value = vemra::try_parse_json(text);
  if (!value) return 0;
  if (vemra::parse_json(vemra::to_json_text(*value)) != *value) abort();
  expect_printed_as_by_library(*value);
  return 0;
}

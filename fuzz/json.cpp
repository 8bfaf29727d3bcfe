// JSON from anywhere: what it repairs must come out as JSON that reads again to the same value.
#include "util/json.h"

#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto value = vemra::try_parse_json(vemra::text_of(data, size));
  if (!value) return 0;
  if (vemra::parse_json(vemra::to_json_text(*value)) != *value) abort();
  (void)vemra::to_pretty_json(*value);
  return 0;
}

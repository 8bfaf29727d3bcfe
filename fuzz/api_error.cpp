// The body of a failed model call, which becomes the one line that the front end takes apart again.
#include "input.h"
#include "llm/api_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body = vemra::text_of(data, size);
  const std::string line = vemra::format_http_error("anthropic", 529, body);
  if (vemra::parsed_status(line) != 529) abort();
  if (const auto event = vemra::try_parse_json(body)) (void)vemra::format_api_error("openai-codex", *event);
  return 0;
}

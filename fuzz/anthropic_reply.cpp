// A Messages API reply.
#include "input.h"
#include "llm/wire/anthropic_messages.h"
#include "model_reply.h"

// A reply that parses must also survive the JSON round trip in read_model_reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemra::read_model_reply(vemra::text_of(data, size), vemra::parse_anthropic_reply);
  return 0;
}

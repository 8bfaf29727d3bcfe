// A whole stream of server-sent events from the Responses API.
#include "input.h"
#include "llm/wire/responses.h"
#include "model_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemra::read_model_reply(vemra::text_of(data, size), vemra::parse_responses_sse);
  return 0;
}

// A Chat Completions reply, as each provider that speaks it may send.
#include "input.h"
#include "llm/wire/chat_completions.h"
#include "model_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemra::read_model_reply(vemra::text_of(data, size), vemra::parse_chat_reply);
  return 0;
}

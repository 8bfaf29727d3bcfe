// The model's replies, read by any of the wire formats.
#pragma once

#include "llm/response.h"
#include "util/error.h"

namespace vemra {

// A reply that reads is stored with the run and read back when it resumes, so that must hold too.
template <typename Parse>
void read_model_reply(std::string_view body, Parse&& parse) {
  std::optional<LLMResponse> response;
  try {
    response = parse(body);
  } catch (const Error&) {
    return;
  }
  const Json stored = parse_json(to_json_text(Json(*response)));
  (void)stored.get<LLMResponse>();
}

}  // namespace vemra

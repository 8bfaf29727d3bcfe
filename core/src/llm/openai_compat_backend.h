#pragma once

#include "llm/backend.h"
#include "llm/endpoint.h"

namespace vemra {

// Speaks the Responses API to OpenAI, and Chat Completions to every other provider but Anthropic.
class OpenAICompatBackend : public Backend {
 public:
  // Fails without a credential.
  OpenAICompatBackend(Provider provider, std::string_view model, std::string_view task_id);

  Json request_payload(const ModelRequest& request) const override;
  LLMResponse send_payload(const Json& payload) const override;

 private:
  // A `codex` login is a subscription: it has no price for a token, and takes no limit on them.
  bool is_subscription_ = false;
  Endpoint endpoint_;
};

}  // namespace vemra

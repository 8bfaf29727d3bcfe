/*
 * Declares the backend for Anthropic's Messages API, which keeps one endpoint for all its
 * requests.
 */
#pragma once

#include "llm/backend.h"
#include "llm/endpoint.h"

namespace vemra {

class AnthropicBackend : public Backend {
 public:
  // Fails without a key.
  explicit AnthropicBackend(std::string_view model);

  Json request_payload(const ModelRequest& request) const override;
  LLMResponse send_payload(const Json& payload) const override;

 private:
  Endpoint endpoint_;
};

}  // namespace vemra

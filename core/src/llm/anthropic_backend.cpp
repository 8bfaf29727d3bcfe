/*
 * Sends model requests to Anthropic's Messages API and turns the replies into `LLMResponse`s. The
 * endpoint is built once, with the key found at construction, so a key changed later needs a new
 * backend. Building the body and posting it are separate steps.
 */
#include "llm/anthropic_backend.h"

#include "llm/credentials.h"
#include "llm/wire/anthropic_messages.h"

namespace vemra {
namespace {

Endpoint messages_endpoint() {
  const ProviderConfig& config = provider_config(Provider::Anthropic);
  const std::string key = require_provider_credential(config.provider).secret;
  return {.label = std::string(config.id),
          .url = config.base_url() + "/messages",
          .headers = {{"anthropic-version", "2023-06-01"}},
          .credentials = {{"x-api-key", key}},
          .secret = key};
}

}  // namespace

AnthropicBackend::AnthropicBackend(std::string_view model)
    : Backend(Provider::Anthropic, model), endpoint_(messages_endpoint()) {}

Json AnthropicBackend::request_payload(const ModelRequest& request) const {
  return build_anthropic_request(model(), request);
}

LLMResponse AnthropicBackend::send_payload(const Json& payload) const {
  LLMResponse response = parse_anthropic_reply(endpoint_.post(payload));
  // The price goes by this backend's model, even if `payload` names another.
  response.usage.estimate_cost(provider(), model());
  return response;
}

}  // namespace vemra

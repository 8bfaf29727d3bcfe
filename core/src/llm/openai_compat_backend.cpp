#include "llm/openai_compat_backend.h"

#include "cloud/client.h"
#include "config/hosts.h"
#include "llm/credentials.h"
#include "llm/wire/chat_completions.h"
#include "llm/wire/responses.h"
#include "util/text.h"

namespace vemra {
namespace {

Endpoint bearer_endpoint(std::string_view label, std::string url, const std::string& secret) {
  return {.label = std::string(label), .url = std::move(url), .credentials = {bearer(secret)}, .secret = secret};
}

Endpoint responses_endpoint(const ProviderConfig& config, const ProviderCredential& credential) {
  if (credential.kind == CredentialKind::ApiKey)
    return bearer_endpoint(config.id, config.base_url() + "/responses", credential.secret);

  Endpoint endpoint = bearer_endpoint(
      "openai-codex", fmt::format("https://{}/backend-api/codex/responses", hosts::CODEX_API), credential.secret);
  endpoint.credentials.emplace_back("ChatGPT-Account-ID", credential.account_id);
  endpoint.unauthorized_hint = "\nHint: run `codex login`, then retry vemra.";
  return endpoint;
}

Endpoint chat_endpoint(const ProviderConfig& config, const ProviderCredential& credential, std::string_view task_id) {
  const std::string base_url = config.provider == Provider::Vemra
                                   ? llm_gateway_config().base_url + std::string(config.api_path)
                                   : config.base_url();
  Endpoint endpoint = bearer_endpoint(config.id, base_url + "/chat/completions", credential.secret);
  if (const auto id = non_blank(task_id)) endpoint.headers.emplace_back("X-Vemra-Task-ID", *id);
  return endpoint;
}

// A stream that breaks off is told like one that merely stops.
std::string post_for_stream(const Endpoint& endpoint, const Json& payload) {
  try {
    return endpoint.post(payload);
  } catch (const TransportError& failure) {
    if (failure.kind() != TransportError::Kind::Body) throw;
    throw Error::wrap(std::string(UNFINISHED_STREAM));
  }
}

}  // namespace

OpenAICompatBackend::OpenAICompatBackend(Provider provider, std::string_view model, std::string_view task_id)
    : Backend(provider, model) {
  const ProviderConfig& config = provider_config(provider);
  const ProviderCredential credential = require_provider_credential(provider);
  if (provider == Provider::Anthropic) throw Error("provider {} is not OpenAI-compatible", config.label);

  is_subscription_ = credential.kind == CredentialKind::CodexOAuth;
  endpoint_ = provider == Provider::OpenAI ? responses_endpoint(config, credential)
                                           : chat_endpoint(config, credential, task_id);
}

Json OpenAICompatBackend::request_payload(const ModelRequest& request) const {
  if (provider() != Provider::OpenAI) return build_chat_request(provider(), model(), request);
  return build_responses_request(model(), request, is_subscription_ ? TokenLimit::Omit : TokenLimit::Send);
}

LLMResponse OpenAICompatBackend::send_payload(const Json& payload) const {
  LLMResponse response = provider() == Provider::OpenAI ? parse_responses_sse(post_for_stream(endpoint_, payload))
                                                        : parse_chat_reply(endpoint_.post(payload));
  if (!is_subscription_) response.usage.estimate_cost(provider(), model());
  return response;
}

}  // namespace vemra

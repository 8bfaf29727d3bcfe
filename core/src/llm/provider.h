#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemra {

// `Vemra` is the hosted gateway of the cloud account.
enum class Provider { Vemra, Anthropic, OpenAI, Kimi, Qwen, QwenIntl, Doubao, DeepSeek, OpenRouter };

struct ProviderConfig {
  Provider provider;
  // Names the provider in the credentials file, in records and in error texts.
  std::string_view id;
  // Further names that users may give it.
  std::vector<std::string_view> aliases;
  // Shown to people.
  std::string_view label;
  std::string_view default_model;
  // Tried in order.
  std::vector<const char*> key_env_vars;
  // A model id that begins with one of these belongs to this provider.
  std::vector<std::string_view> model_prefixes;
  // The gateway has no host here: `api_path` lies under the address of the cloud service.
  std::string_view host;
  std::string_view api_path;

  std::string base_url() const;
};

// Every provider, in the order of preference and of listing.
std::span<const ProviderConfig> providers();
const ProviderConfig& provider_config(Provider provider);
std::string_view provider_id(Provider provider);
// Takes an id or an alias in any ASCII case, untrimmed.
std::optional<Provider> provider_from_name(std::string_view name);

}  // namespace vemra

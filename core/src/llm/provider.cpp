#include "llm/provider.h"

#include <algorithm>

#include "config/hosts.h"
#include "util/text.h"

namespace vemra {

std::string ProviderConfig::base_url() const {
  return fmt::format("https://{}{}", host, api_path);
}

std::span<const ProviderConfig> providers() {
  static const ProviderConfig table[] = {
      {.provider = Provider::Vemra,
       .id = "vemra",
       .aliases = {"hosted", "vemra-cloud"},
       .label = "Vemra Agent",
       .default_model = "managed",
       .api_path = "/v1/llm"},
      {.provider = Provider::Anthropic,
       .id = "anthropic",
       .aliases = {"claude"},
       .label = "Anthropic",
       .default_model = "claude-sonnet-5",
       .key_env_vars = {"ANTHROPIC_API_KEY"},
       .model_prefixes = {"claude-"},
       .host = hosts::ANTHROPIC_API,
       .api_path = "/v1"},
      {.provider = Provider::OpenAI,
       .id = "openai",
       .aliases = {"gpt"},
       .label = "OpenAI",
       .default_model = "gpt-5.6-terra",
       .key_env_vars = {"OPENAI_API_KEY"},
       .model_prefixes = {"gpt-", "o1", "o3", "o4", "chatgpt-"},
       .host = hosts::OPENAI_API,
       .api_path = "/v1"},
      {.provider = Provider::Kimi,
       .id = "kimi",
       .aliases = {"moonshot"},
       .label = "Kimi",
       .default_model = "kimi-k2.6",
       .key_env_vars = {"KIMI_API_KEY", "MOONSHOT_API_KEY"},
       .model_prefixes = {"kimi-", "moonshot-"},
       .host = hosts::KIMI_API,
       .api_path = "/v1"},
      {.provider = Provider::Qwen,
       .id = "qwen",
       .aliases = {"dashscope"},
       .label = "Qwen",
       .default_model = "qwen3.7-max",
       .key_env_vars = {"QWEN_API_KEY", "DASHSCOPE_API_KEY"},
       .model_prefixes = {"qwen", "qwq-", "qvq-"},
       .host = hosts::QWEN_API,
       .api_path = "/compatible-mode/v1"},
      {.provider = Provider::QwenIntl,
       .id = "qwen-intl",
       .aliases = {"qwen_intl", "dashscope-intl"},
       .label = "Qwen International",
       .default_model = "qwen3.7-max",
       .key_env_vars = {"QWEN_INTL_API_KEY", "DASHSCOPE_INTL_API_KEY"},
       .host = hosts::QWEN_INTL_API,
       .api_path = "/compatible-mode/v1"},
      {.provider = Provider::Doubao,
       .id = "doubao",
       .label = "Doubao",
       .default_model = "doubao-seed-2-1-turbo-260628",
       .key_env_vars = {"DOUBAO_API_KEY"},
       .model_prefixes = {"doubao-"},
       .host = hosts::DOUBAO_API,
       .api_path = "/api/v3"},
      {.provider = Provider::DeepSeek,
       .id = "deepseek",
       .label = "DeepSeek",
       .default_model = "deepseek-v4-pro",
       .key_env_vars = {"DEEPSEEK_API_KEY"},
       .model_prefixes = {"deepseek-"},
       .host = hosts::DEEPSEEK_API,
       .api_path = "/v1"},
      {.provider = Provider::OpenRouter,
       .id = "openrouter",
       .aliases = {"router"},
       .label = "OpenRouter",
       .default_model = "openai/gpt-6-luna",
       .key_env_vars = {"OPENROUTER_API_KEY"},
       .host = hosts::OPENROUTER_API,
       .api_path = "/api/v1"},
  };
  return table;
}

const ProviderConfig& provider_config(Provider provider) {
  return *std::ranges::find(providers(), provider, &ProviderConfig::provider);
}

std::string_view provider_id(Provider provider) {
  return provider_config(provider).id;
}

std::optional<Provider> provider_from_name(std::string_view name) {
  const std::string lowered = to_ascii_lower(name);
  for (const ProviderConfig& config : providers()) {
    if (config.id == lowered || std::ranges::count(config.aliases, lowered) > 0) return config.provider;
  }
  return std::nullopt;
}

}  // namespace vemra

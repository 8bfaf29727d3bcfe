// The model layer's sections of the credentials file: one for each provider, and "defaults".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "llm/provider.h"

namespace vemra {

// As they are stored, or "".
std::string saved_api_key(Provider provider);
std::string saved_provider_name();
std::string saved_model(Provider provider);

struct ProviderSettings {
  std::optional<std::string> api_key;
  std::optional<std::string> model;
};

// Makes the provider the default, and stores those of its settings that are given.
void save_provider_settings(Provider provider, const ProviderSettings& settings);

}  // namespace vemra

#include "llm/saved_settings.h"

#include "config/auth_file.h"

namespace vemra {
namespace {

std::string model_key(Provider provider) {
  return fmt::format("{}_model", provider_id(provider));
}

std::string saved_text(std::string_view section, std::string_view key) {
  return text_at(member(read_auth_file(), section), key);
}

Json& writable_section(Json& sections, std::string_view name) {
  Json& section = sections[std::string(name)];
  if (!section.is_object()) section = Json::object();
  return section;
}

}  // namespace

std::string saved_api_key(Provider provider) {
  return saved_text(provider_id(provider), "api_key");
}

std::string saved_provider_name() {
  return saved_text("defaults", "provider");
}

std::string saved_model(Provider provider) {
  return saved_text("defaults", model_key(provider));
}

void save_provider_settings(Provider provider, const ProviderSettings& settings) {
  update_auth_file(auth_file_path(), [&](Json& sections) {
    if (settings.api_key) writable_section(sections, provider_id(provider))["api_key"] = *settings.api_key;
    Json& defaults = writable_section(sections, "defaults");
    defaults["provider"] = provider_id(provider);
    if (settings.model) defaults[model_key(provider)] = *settings.model;
  });
}

}  // namespace vemra

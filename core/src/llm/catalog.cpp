#include "llm/catalog.h"

#include <algorithm>
#include <map>

#include "embedded/model_catalog.h"
#include "util/text.h"

namespace vemra {
namespace {

using Catalog = std::map<Provider, std::vector<ModelCatalogEntry>>;

// Both Qwen services offer the same models, at different prices.
std::string_view catalog_key(Provider provider) {
  return provider_id(provider == Provider::QwenIntl ? Provider::Qwen : provider);
}

ModelCatalogEntry read_entry(const Json& json) {
  return {.id = text_at(json, "id"),
          .display_name = string_at(json, "display_name"),
          .source = string_at(json, "source"),
          .recommended = is_true_at(json, "recommended"),
          .pricing = member(json, "pricing").get<std::optional<ModelPricing>>()};
}

ModelCatalogEntry fallback_entry(const ProviderConfig& config) {
  return {.id = std::string(config.default_model),
          .display_name = std::string(config.label),
          .source = "compiled-default",
          .recommended = true};
}

Catalog read_catalog() {
  const Json file = parse_json(embedded::MODEL_CATALOG.at("catalog.json"));
  Catalog catalog;
  for (const ProviderConfig& config : providers()) {
    auto& entries = catalog[config.provider];
    for (const Json& entry : array_at(member(file, "providers"), catalog_key(config.provider)))
      entries.push_back(read_entry(entry));
    if (std::ranges::find(entries, config.default_model, &ModelCatalogEntry::id) == entries.end())
      entries.insert(entries.begin(), fallback_entry(config));
  }
  return catalog;
}

}  // namespace

std::string_view ModelCatalogEntry::label() const {
  return display_name && !is_blank(*display_name) ? trim(*display_name) : std::string_view(id);
}

const std::vector<ModelCatalogEntry>& catalog_models_for(Provider provider) {
  static const Catalog catalog = read_catalog();
  return catalog.at(provider);
}

const ModelPricing* catalog_model_pricing(Provider provider, std::string_view model) {
  const auto& entries = catalog_models_for(provider);
  const auto entry = std::ranges::find(entries, trim(model), &ModelCatalogEntry::id);
  return entry != entries.end() && entry->pricing ? &entry->pricing->for_provider(provider) : nullptr;
}

}  // namespace vemra

// The models that the settings offer, and their prices. The data is catalog.json, built into the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "llm/pricing.h"
#include "llm/provider.h"

namespace vemra {

struct ModelCatalogEntry {
  std::string id;
  std::optional<std::string> display_name;
  std::optional<std::string> source;
  bool recommended = false;
  std::optional<ModelPricing> pricing;

  // The name to show: the display name, else the id.
  std::string_view label() const;
};

// Always holds the provider's built-in default model.
const std::vector<ModelCatalogEntry>& catalog_models_for(Provider provider);

// Null unless an entry has exactly that id, once trimmed, and a price.
const ModelPricing* catalog_model_pricing(Provider provider, std::string_view model);

}  // namespace vemra

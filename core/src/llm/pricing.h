#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "llm/provider.h"
#include "util/json.h"

namespace vemra {

struct ModelPricingTier {
  // The most input tokens, cached ones included, that a call may have to get these prices.
  std::optional<uint64_t> max_input_tokens;
  double input_per_million = 0;
  double output_per_million = 0;
  double cache_read_per_million = 0;
  double cache_write_per_million = 0;

  bool operator==(const ModelPricingTier&) const = default;
};

struct ModelPricing {
  std::string currency;
  std::string source;
  // In ascending order of their bounds.
  std::vector<ModelPricingTier> tiers;
  // Whole replacements, by the id of the provider that serves the model.
  std::map<std::string, ModelPricing, std::less<>> overrides;

  const ModelPricing& for_provider(Provider provider) const;
  // The first tier that fits, else the last. Null without tiers.
  const ModelPricingTier* tier_for(uint64_t input_tokens) const;
};

void to_json(Json& json, const ModelPricingTier& tier);
void from_json(const Json& json, ModelPricingTier& tier);
void from_json(const Json& json, ModelPricing& pricing);

}  // namespace vemra

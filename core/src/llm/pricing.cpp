#include "llm/pricing.h"

#include "llm/strict_json.h"

namespace vemra {

const ModelPricing& ModelPricing::for_provider(Provider provider) const {
  const auto found = overrides.find(provider_id(provider));
  return found == overrides.end() ? *this : found->second;
}

const ModelPricingTier* ModelPricing::tier_for(uint64_t input_tokens) const {
  for (const ModelPricingTier& tier : tiers) {
    if (!tier.max_input_tokens || input_tokens <= *tier.max_input_tokens) return &tier;
  }
  return tiers.empty() ? nullptr : &tiers.back();
}

void to_json(Json& json, const ModelPricingTier& tier) {
  json = {{"max_input_tokens", tier.max_input_tokens},
          {"input_per_million", tier.input_per_million},
          {"output_per_million", tier.output_per_million},
          {"cache_read_per_million", tier.cache_read_per_million},
          {"cache_write_per_million", tier.cache_write_per_million}};
}

void from_json(const Json& json, ModelPricingTier& tier) {
  tier = {.max_input_tokens = optional_count(json, "max_input_tokens"),
          .input_per_million = json.at("input_per_million"),
          .output_per_million = json.at("output_per_million"),
          .cache_read_per_million = json.value("cache_read_per_million", 0.0),
          .cache_write_per_million = json.value("cache_write_per_million", 0.0)};
}

void from_json(const Json& json, ModelPricing& pricing) {
  json.at("currency").get_to(pricing.currency);
  json.at("source").get_to(pricing.source);
  json.at("tiers").get_to(pricing.tiers);
  if (json.contains("overrides")) json["overrides"].get_to(pricing.overrides);
}

}  // namespace vemra

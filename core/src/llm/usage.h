#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "llm/pricing.h"
#include "llm/provider.h"
#include "util/json.h"

namespace vemra {

// Amounts are in whole units of the currency, unrounded.
struct UsageCost {
  std::string currency;
  double input = 0;
  double output = 0;
  double cache_read = 0;
  double cache_creation = 0;
  double total = 0;
  bool estimated = true;
  std::string pricing_source;
  // Empty in a sum over different tiers.
  std::optional<ModelPricingTier> rates_per_million_tokens;

  bool operator==(const UsageCost&) const = default;
};

// The tokens of one model call, or of several added up.
struct TokenUsage {
  // All input, which the cache counts and `uncached_input_tokens` divide among them.
  uint64_t input_tokens = 0;
  uint64_t uncached_input_tokens = 0;
  uint64_t output_tokens = 0;
  uint64_t cache_read_input_tokens = 0;
  uint64_t cache_creation_input_tokens = 0;
  // A part of `output_tokens`.
  std::optional<uint64_t> reasoning_output_tokens;
  std::optional<UsageCost> cost;

  // Both read a provider's usage report, in which anything but a non-negative integer counts as 0. Neither prices it.
  static TokenUsage from_anthropic(const Json& report);
  static TokenUsage from_openai_compatible(const Json& report);

  // Sets `cost`, if the catalogue has a price for the model.
  void estimate_cost(Provider provider, std::string_view model);

  // Counts saturate. Costs in different currencies or from different price lists add up to no cost.
  TokenUsage& operator+=(const TokenUsage& other);
  bool operator==(const TokenUsage&) const = default;
};

// The stored form. Reading ignores unknown keys, and throws on a missing or mistyped one.
void to_json(Json& json, const TokenUsage& usage);
void from_json(const Json& json, TokenUsage& usage);

}  // namespace vemra

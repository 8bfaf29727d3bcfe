/*
 * Brings the token reports of different providers to one shape, prices them, adds them up and
 * stores them as JSON. A report enters through one of the two `from_` readers, `estimate_cost` may
 * then add a price, and `+=` gathers calls into a total. The tables of keys and fields drive
 * adding, writing and reading alike, so these three stay in step. Token sums stop at the largest
 * value instead of wrapping round.
 */
#include "llm/usage.h"

#include <algorithm>
#include <initializer_list>

#include "llm/catalog.h"
#include "llm/strict_json.h"
#include "util/text.h"

namespace vemra {
namespace {

// Each count listed here is required when a record is read, so a new entry makes records stored
// without it fail. The reasoning count is handled apart because it may be absent.
constexpr std::pair<const char*, uint64_t TokenUsage::*> COUNTS[] = {
    {"input_tokens", &TokenUsage::input_tokens},
    {"uncached_input_tokens", &TokenUsage::uncached_input_tokens},
    {"output_tokens", &TokenUsage::output_tokens},
    {"cache_read_input_tokens", &TokenUsage::cache_read_input_tokens},
    {"cache_creation_input_tokens", &TokenUsage::cache_creation_input_tokens},
};

// The total is added and stored like its parts, not worked out again from them.
constexpr std::pair<const char*, double UsageCost::*> AMOUNTS[] = {
    {"input", &UsageCost::input},           {"output", &UsageCost::output},
    {"cache_read", &UsageCost::cache_read}, {"cache_creation", &UsageCost::cache_creation},
    {"total", &UsageCost::total},
};

uint64_t saturating_add(uint64_t left, uint64_t right) {
  // The subtraction gives the room left and cannot wrap. With `left` 2 below the maximum and
  // `right` 5, only 2 is added.
  return left + std::min(right, UINT64_MAX - left);
}

// The first count that the report has at one of `paths`, each a key or "GROUP/KEY".
std::optional<uint64_t> find_count(const Json& report, std::initializer_list<std::string_view> paths) {
  // A value that is not a count is passed over like a missing one, so a later path can still
  // supply it. A reported 0 is a count and ends the search.
  for (const std::string_view path : paths) {
    const auto nested = split_once(path, "/");
    if (const auto count = as_unsigned(nested ? member(report, nested->first, nested->second) : member(report, path)))
      return count;
  }
  return std::nullopt;
}

uint64_t count_at(const Json& report, std::initializer_list<std::string_view> paths) {
  return find_count(report, paths).value_or(0);
}

uint64_t cached_tokens(const TokenUsage& usage) {
  return saturating_add(usage.cache_read_input_tokens, usage.cache_creation_input_tokens);
}

double price_of(uint64_t tokens, double per_million) {
  // The rates are per million: 1,500 tokens at 2.0 cost 0.003.
  return static_cast<double>(tokens) * per_million / 1'000'000;
}

std::optional<UsageCost> add_costs(UsageCost sum, const UsageCost& other) {
  if (sum.currency != other.currency || sum.pricing_source != other.pricing_source) return std::nullopt;
  for (const auto& [key, amount] : AMOUNTS) sum.*amount += other.*amount;
  // Once emptied, the rates stay empty however many costs follow, since an empty value either
  // equals the next one or is reset again.
  if (sum.rates_per_million_tokens != other.rates_per_million_tokens) sum.rates_per_million_tokens.reset();
  return sum;
}

Json write_cost(const UsageCost& cost) {
  Json json = {{"currency", cost.currency}, {"estimated", cost.estimated}, {"pricing_source", cost.pricing_source}};
  for (const auto& [key, amount] : AMOUNTS) json[key] = cost.*amount;
  if (cost.rates_per_million_tokens) json["rates_per_million_tokens"] = *cost.rates_per_million_tokens;
  return json;
}

UsageCost read_cost(const Json& json) {
  UsageCost cost{.currency = json.at("currency"),
                 .estimated = json.at("estimated"),
                 .pricing_source = json.at("pricing_source"),
                 .rates_per_million_tokens = optional_field<ModelPricingTier>(json, "rates_per_million_tokens")};
  for (const auto& [key, amount] : AMOUNTS) cost.*amount = json.at(key);
  return cost;
}

}  // namespace

TokenUsage TokenUsage::from_anthropic(const Json& report) {
  // Anthropic leaves the cached tokens out of its input count.
  TokenUsage usage{.uncached_input_tokens = count_at(report, {"input_tokens"}),
                   .output_tokens = count_at(report, {"output_tokens"}),
                   .cache_read_input_tokens = count_at(report, {"cache_read_input_tokens"}),
                   .cache_creation_input_tokens = count_at(report, {"cache_creation_input_tokens"})};
  // This must follow the other counts, which it adds up: 100 uncached, 2,000 read from the cache
  // and 300 written to it make 2,400.
  usage.input_tokens = saturating_add(usage.uncached_input_tokens, cached_tokens(usage));
  return usage;
}

TokenUsage TokenUsage::from_openai_compatible(const Json& report) {
  TokenUsage usage;
  // The reported input is taken to include the cached tokens, the reverse of `from_anthropic`, so
  // here the uncached part is what has to be derived.
  usage.input_tokens = count_at(report, {"prompt_tokens", "input_tokens"});
  usage.output_tokens = count_at(report, {"completion_tokens", "output_tokens"});
  usage.cache_read_input_tokens =
      count_at(report, {"prompt_tokens_details/cached_tokens", "input_tokens_details/cached_tokens", "cached_tokens",
                        "prompt_cache_hit_tokens", "cache_read_input_tokens"});
  usage.cache_creation_input_tokens =
      count_at(report, {"prompt_tokens_details/cache_creation_input_tokens",
                        "input_tokens_details/cache_creation_input_tokens", "cache_creation_input_tokens"});
  // A reported miss count wins. Otherwise the cached tokens, which must be read by now, are taken
  // off the input: 1,000 with 800 cached leaves 200. The `min` keeps the unsigned subtraction from
  // wrapping, so 100 with 150 cached leaves 0.
  usage.uncached_input_tokens = report.contains("prompt_cache_miss_tokens")
                                    ? count_at(report, {"prompt_cache_miss_tokens"})
                                    : usage.input_tokens - std::min(usage.input_tokens, cached_tokens(usage));
  // `find_count` keeps a count that was not reported apart from a reported 0.
  usage.reasoning_output_tokens =
      find_count(report, {"completion_tokens_details/reasoning_tokens", "output_tokens_details/reasoning_tokens"});
  return usage;
}

void TokenUsage::estimate_cost(Provider provider, std::string_view model) {
  const ModelPricing* pricing = catalog_model_pricing(provider, model);
  // The whole input, cached tokens included, picks the tier, and that one tier's rates then apply
  // to all the tokens of the call. Without a tier, `cost` stays as it was.
  const ModelPricingTier* tier = pricing ? pricing->tier_for(input_tokens) : nullptr;
  if (!tier) return;

  // Input is charged on the uncached tokens only, since the cached ones have rates of their own
  // and would otherwise be paid for twice.
  cost = {.currency = pricing->currency,
          .input = price_of(uncached_input_tokens, tier->input_per_million),
          .output = price_of(output_tokens, tier->output_per_million),
          .cache_read = price_of(cache_read_input_tokens, tier->cache_read_per_million),
          .cache_creation = price_of(cache_creation_input_tokens, tier->cache_write_per_million),
          .pricing_source = pricing->source,
          .rates_per_million_tokens = *tier};
  cost->total = cost->input + cost->output + cost->cache_read + cost->cache_creation;
}

TokenUsage& TokenUsage::operator+=(const TokenUsage& other) {
  for (const auto& [key, count] : COUNTS) this->*count = saturating_add(this->*count, other.*count);
  // The sum stays empty until some call reports reasoning, and a call without it does not clear
  // the sum.
  if (other.reasoning_output_tokens)
    reasoning_output_tokens = saturating_add(reasoning_output_tokens.value_or(0), *other.reasoning_output_tokens);
  if (other.cost) cost = cost ? add_costs(*cost, *other.cost) : other.cost;
  return *this;
}

void to_json(Json& json, const TokenUsage& usage) {
  json = Json::object();
  for (const auto& [key, count] : COUNTS) json[key] = usage.*count;
  if (usage.reasoning_output_tokens) json["reasoning_output_tokens"] = *usage.reasoning_output_tokens;
  if (usage.cost) json["cost"] = write_cost(*usage.cost);
}

void from_json(const Json& json, TokenUsage& usage) {
  // The fields are filled in place, so a throw partway leaves the earlier ones already replaced.
  for (const auto& [key, count] : COUNTS) usage.*count = required_count(json, key);
  usage.reasoning_output_tokens = optional_count(json, "reasoning_output_tokens");
  const Json& cost = member(json, "cost");
  usage.cost = cost.is_null() ? std::nullopt : std::optional(read_cost(cost));
}

}  // namespace vemra

/*
 * Checks how token reports are normalised into a TokenUsage, priced, and added up. Reports from
 * OpenAI-like services and from Anthropic count cached input differently, so the first tests pin
 * the conversion to one meaning: input_tokens includes cached tokens. Later tests price such
 * counts with estimate_cost and sum them with +=, where the cost can lose its rates or vanish
 * while the counts go on adding.
 */
#include "llm/usage.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

// Treats the whole input as uncached and leaves output at zero, so the cost is simply the count
// times the input rate.
TokenUsage priced(Provider provider, std::string_view model, uint64_t input_tokens) {
  TokenUsage usage{.input_tokens = input_tokens, .uncached_input_tokens = input_tokens};
  usage.estimate_cost(provider, model);
  return usage;
}

TEST(TokenUsage, ReadsEveryProvidersWayOfCounting) {
  // Expected values are positional: input, uncached, output, cache read, cache creation,
  // reasoning. Uncached is normally a difference, such as 1000 - 800 = 200, but a reported miss
  // count of 150 takes precedence, and 10 - 8 - 8 stops at 0. Values of the wrong type are passed
  // over, so input_tokens 4 replaces prompt_tokens -1.
  const std::pair<std::string_view, TokenUsage> cases[] = {
      {R"({"prompt_tokens": 1000, "completion_tokens": 50, "prompt_tokens_details": {"cached_tokens": 800},
           "completion_tokens_details": {"reasoning_tokens": 7}})",
       {1000, 200, 50, 800, 0, 7}},
      {R"({"input_tokens": 100, "output_tokens": 5, "output_tokens_details": {"reasoning_tokens": 0},
           "input_tokens_details": {"cached_tokens": 30, "cache_creation_input_tokens": 20}})",
       {100, 50, 5, 30, 20, 0}},
      {R"({"prompt_tokens": 1000, "prompt_cache_hit_tokens": 800, "prompt_cache_miss_tokens": 150})",
       {1000, 150, 0, 800}},
      {R"({"prompt_tokens": 10, "cached_tokens": 8, "cache_creation_input_tokens": 8})", {10, 0, 0, 8, 8}},
      {R"({"prompt_tokens": -1, "input_tokens": 4, "completion_tokens": "5", "cached_tokens": 0.5})", {4, 4}},
      {"null", {}},
  };
  for (const auto& [report, usage] : cases)
    EXPECT_EQ(Json(TokenUsage::from_openai_compatible(parse_json(report))), Json(usage)) << report;
}

TEST(TokenUsage, PricesEachKindOfTokenAtItsOwnRate) {
  TokenUsage usage = TokenUsage::from_anthropic({{"input_tokens", 1000},
                                                 {"output_tokens", 500},
                                                 {"cache_read_input_tokens", 2000},
                                                 {"cache_creation_input_tokens", 400}});
  usage.estimate_cost(Provider::Anthropic, "claude-sonnet-5");
  // Anthropic's input_tokens leaves out cached tokens, so the total is 1000 + 2000 + 400.
  EXPECT_EQ(usage.input_tokens, 3400);
  ASSERT_TRUE(usage.cost);
  // The expected costs imply rates of 2, 10, 0.2 and 2.5 per million; for example, 500 output
  // tokens at 10 cost 0.005.
  EXPECT_DOUBLE_EQ(usage.cost->input, 0.002);
  EXPECT_DOUBLE_EQ(usage.cost->output, 0.005);
  EXPECT_DOUBLE_EQ(usage.cost->cache_read, 0.0004);
  EXPECT_DOUBLE_EQ(usage.cost->cache_creation, 0.001);
  EXPECT_DOUBLE_EQ(usage.cost->total, 0.0084);
  EXPECT_EQ(usage.cost->currency, "USD");
}

TEST(TokenUsage, ChoosesTheTierByInputSizeAndProvider) {
  // Exactly 256,000 tokens still belong to the lower tier, and one more moves the whole input to
  // the higher rate. The two Qwen providers have separate prices for the same model.
  const struct {
    Provider provider;
    uint64_t input_tokens;
    double rate;
  } cases[] = {
      {Provider::Qwen, 256'000, 2},
      {Provider::Qwen, 256'001, 6},
      {Provider::Qwen, 2'000'000, 6},
      {Provider::QwenIntl, 256'000, 2.998},
  };
  for (const auto& [provider, input_tokens, rate] : cases) {
    const UsageCost cost = priced(provider, "qwen3.7-plus", input_tokens).cost.value();
    EXPECT_EQ(cost.rates_per_million_tokens.value().input_per_million, rate) << input_tokens;
  }
}

TEST(TokenUsage, AddsCostsOnlyWithinOneCurrency) {
  TokenUsage sum;
  sum += priced(Provider::Qwen, "qwen3.7-plus", 100'000);
  sum += priced(Provider::Qwen, "qwen3.7-plus", 100'000);
  // This adds 100,000 tokens but no cost, so the total stays at 0.2 + 0.2.
  sum += priced(Provider::Qwen, "unlisted", 100'000);
  EXPECT_DOUBLE_EQ(sum.cost.value().total, 0.4);
  EXPECT_TRUE(sum.cost->rates_per_million_tokens);
  // A million tokens fall in the higher tier and add 6. With two different rates in the sum, no
  // single set of rates can describe it, so they are dropped.
  sum += priced(Provider::Qwen, "qwen3.7-plus", 1'000'000);
  EXPECT_DOUBLE_EQ(sum.cost.value().total, 6.4);
  EXPECT_FALSE(sum.cost->rates_per_million_tokens);
  // A cost in another currency removes the sum's cost altogether, but the token is still counted.
  sum += priced(Provider::Anthropic, "claude-sonnet-5", 1);
  EXPECT_FALSE(sum.cost);
  EXPECT_EQ(sum.input_tokens, 1'300'001);
  EXPECT_FALSE(sum.reasoning_output_tokens);
}

TEST(TokenUsage, CountsSaturate) {
  // Without saturation, the output count would wrap round to 3 and the reasoning count to 4.
  TokenUsage sum{.output_tokens = UINT64_MAX - 1};
  sum += {.output_tokens = 5, .reasoning_output_tokens = UINT64_MAX};
  sum += {.reasoning_output_tokens = 5};
  EXPECT_EQ(sum.output_tokens, UINT64_MAX);
  EXPECT_EQ(sum.reasoning_output_tokens, UINT64_MAX);
}

}  // namespace
}  // namespace vemra::test

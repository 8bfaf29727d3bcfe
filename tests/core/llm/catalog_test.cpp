/*
 * Holds the compiled model catalogue to the provider table: the default model must be the one
 * recommended entry, and it must have a price unless the provider resells others' models. Price
 * lookups return a pointer that is null for an unknown model.
 */
#include "llm/catalog.h"

#include "support/expectations.h"

namespace vemra::test {
namespace {

TEST(Catalog, RecommendsAndPricesEachProvidersDefaultModel) {
  for (const ProviderConfig& config : providers()) {
    std::vector<std::string> recommended;
    for (const ModelCatalogEntry& entry : catalog_models_for(config.provider)) {
      EXPECT_FALSE(entry.id.empty());
      if (entry.recommended) recommended.push_back(entry.id);
    }
    EXPECT_THAT(recommended, ElementsAre(config.default_model));
    const bool is_reseller = config.provider == Provider::Vemra || config.provider == Provider::OpenRouter;
    // Checks both directions: a reseller's default must have no price, and any other provider's
    // must have one.
    EXPECT_EQ(catalog_model_pricing(config.provider, config.default_model) == nullptr, is_reseller) << config.id;
  }
}

TEST(Catalog, GivesAProviderWithoutAListItsDefaultModel) {
  const auto& entries = catalog_models_for(Provider::Vemra);
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].id, "managed");
  EXPECT_EQ(entries[0].label(), "Vemra Agent");
  EXPECT_EQ(entries[0].source, "compiled-default");
}

TEST(Catalog, PricesOnlyTheExactId) {
  // Surrounding spaces are ignored, but a different letter case, an added date or another
  // provider's model must find nothing, so that no usage is charged at a wrong rate.
  EXPECT_TRUE(catalog_model_pricing(Provider::Anthropic, " claude-sonnet-5 "));
  for (const char* model : {"Claude-sonnet-5", "claude-sonnet-5-20260101", "claude-opus-5", "gpt-5.4"})
    EXPECT_FALSE(catalog_model_pricing(Provider::Anthropic, model)) << model;
}

}  // namespace
}  // namespace vemra::test

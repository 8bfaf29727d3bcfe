/*
 * Checks how a provider and a model are chosen from an explicit wish, the environment, saved
 * defaults and stored keys. The tests build up that state with set_env and save_default_model, and
 * later calls in the same test read what earlier lines left behind, so the order of lines matters.
 * They also need to start without settings from another test.
 */
#include "llm/selection.h"

#include "llm/credentials.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// This function does not trim, so " openai" is unknown here, while resolve_provider below accepts
// " router ".
TEST(ProviderNames, IgnoreCaseButNotBlanks) {
  const std::pair<std::string_view, std::optional<Provider>> cases[] = {
      {"OPENAI", Provider::OpenAI},
      {"Qwen_Intl", Provider::QwenIntl},
      {"Vemra-Cloud", Provider::Vemra},
      {"router", Provider::OpenRouter},
      {" openai", std::nullopt},
      {"codex", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, provider] : cases) EXPECT_EQ(provider_from_name(name), provider) << name;
}

TEST(ResolveProvider, EachSourceOutranksThoseBelowIt) {
  // Nothing is configured yet, so this pins the last fallback.
  EXPECT_EQ(resolve_provider(), Provider::OpenAI);
  set_env("DEEPSEEK_API_KEY", "deepseek-key");
  set_env("KIMI_API_KEY", "kimi-key-1");
  // Kimi wins although the DeepSeek key was set first, so the order of setting does not decide.
  EXPECT_EQ(resolve_provider(), Provider::Kimi);
  save_default_model(Provider::DeepSeek, "");
  EXPECT_EQ(resolve_provider(), Provider::DeepSeek);
  set_env("VEMRA_MODEL", "doubao-seed");
  EXPECT_EQ(resolve_provider(), Provider::Doubao);
  EXPECT_EQ(resolve_provider({.model = "qwen-plus"}), Provider::Qwen);
  // An empty wish still hides VEMRA_MODEL: the answer is the saved DeepSeek, not Doubao.
  EXPECT_EQ(resolve_provider({.model = ""}), Provider::DeepSeek);
  set_env("VEMRA_LLM_PROVIDER", " claude ");
  // A blank provider counts as no wish, so the trimmed variable decides and outranks even an
  // explicit model.
  EXPECT_EQ(resolve_provider({.provider = "  ", .model = "qwen-plus"}), Provider::Anthropic);
  EXPECT_EQ(resolve_provider({.provider = " router "}), Provider::OpenRouter);
}

TEST(ResolveProvider, InfersTheProviderFromTheModel) {
  set_env("DEEPSEEK_API_KEY", "deepseek-key");
  // The last two models point to no provider, not even through the "openai/" prefix, so the
  // DeepSeek key decides.
  const std::pair<std::string, Provider> cases[] = {
      {" CLAUDE-x", Provider::Anthropic},    {"o3-mini", Provider::OpenAI},      {"ChatGPT-4o", Provider::OpenAI},
      {"qvq-max", Provider::Qwen},           {"moonshot-v1-8k", Provider::Kimi}, {"managed", Provider::DeepSeek},
      {"openai/gpt-4o", Provider::DeepSeek},
  };
  for (const auto& [model, provider] : cases) EXPECT_EQ(resolve_provider({.model = model}), provider) << model;
}

TEST(ResolveProvider, PassesOverASavedDefaultWithoutACredential) {
  set_env("KIMI_API_KEY", "kimi-key-1");
  save_default_model(Provider::Doubao, "");
  // The saved choice is still reported; just the resolution skips it, since Doubao has no key
  // here.
  EXPECT_EQ(configured_default_provider(), Provider::Doubao);
  EXPECT_EQ(resolve_provider(), Provider::Kimi);
}

TEST(ResolveProvider, RefusesUnknownNames) {
  EXPECT_EQ(error_of([] { resolve_provider({.provider = " gem\"ini ", .model = "gpt-5"}); }),
            R"(unknown provider: "gem\"ini")");
  set_env("VEMRA_LLM_PROVIDER", "nobody");
  EXPECT_EQ(error_of([] { resolve_provider({.model = "gpt-5"}); }), R"(unknown VEMRA_LLM_PROVIDER: "nobody")");
}

TEST(ResolveModel, TakesTheWishThenTheSavedThenTheBuiltInModel) {
  // The file is written directly to get a blank model on disk, which counts as none saved.
  write_file(home() / ".vemra/auth.json", R"({"defaults": {"qwen-intl_model": "  "}})");
  EXPECT_EQ(resolve_model({.provider = "qwen-intl"}).model, "qwen3.7-max");
  save_default_model(Provider::QwenIntl, " qwen3.6-plus ");
  // Saving a blank model must not erase the one saved before.
  save_default_model(Provider::QwenIntl, " ");
  EXPECT_EQ(resolve_model({.provider = "qwen-intl", .model = " "}).model, "qwen3.6-plus");
  EXPECT_EQ(resolve_model({.provider = "qwen-intl", .model = "other"}).model, "other");
  EXPECT_EQ(resolve_model({.provider = "qwen"}).model, "qwen3.7-max");
}

}  // namespace
}  // namespace vemra::test

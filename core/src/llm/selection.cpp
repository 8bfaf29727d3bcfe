/*
 * Settles which provider and model a task gets from the caller's wish, the environment, the saved
 * settings and the credentials at hand. The provider is settled first, because the saved or
 * built-in model can only be looked up once it is known. Nothing is kept between calls here.
 */
#include "llm/selection.h"

#include "llm/credentials.h"
#include "llm/saved_settings.h"
#include "util/environment.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

// `what` names the source in the message, so a bad wish can be told from a bad environment
// variable.
Provider require_known(std::string_view name, std::string_view what) {
  const auto provider = provider_from_name(name);
  if (!provider) throw Error("unknown {}: {}", what, in_quotes(name));
  return *provider;
}

// Only the model is lowered, so the prefixes must be in lower case to match. If two providers have
// a matching prefix, the earlier in `providers()` wins.
std::optional<Provider> provider_of_model(std::string_view model) {
  const std::string lowered = to_ascii_lower(trim(model));
  for (const ProviderConfig& config : providers()) {
    for (const std::string_view prefix : config.model_prefixes) {
      if (lowered.starts_with(prefix)) return config.provider;
    }
  }
  return std::nullopt;
}

}  // namespace

Provider resolve_provider(const ModelWish& wish) {
  if (const auto name = non_blank(wish.provider.value_or(""))) return require_known(*name, "provider");
  if (const auto name = env_value("VEMRA_LLM_PROVIDER")) return require_known(*name, "VEMRA_LLM_PROVIDER");
  if (const auto owner = provider_of_model(wish.model.value_or(env_value("VEMRA_MODEL").value_or("")))) return *owner;
  if (const auto saved = configured_default_provider(); saved && load_provider_credential(*saved)) return *saved;
  const std::vector<Provider> available = list_available_providers();
  return available.empty() ? Provider::OpenAI : available.front();
}

ModelChoice resolve_model(const ModelWish& wish) {
  const Provider provider = resolve_provider(wish);
  return {provider, wish.model && !is_blank(*wish.model) ? *wish.model : configured_default_model_for(provider)};
}

std::optional<Provider> configured_default_provider() {
  // A saved name that is not known gives no provider, where `resolve_provider` throws for a wished
  // one.
  return provider_from_name(saved_provider_name());
}

std::string configured_default_model_for(Provider provider) {
  return non_blank(saved_model(provider)).value_or(std::string(provider_config(provider).default_model));
}

void save_default_model(Provider provider, std::string_view model) {
  // The key is left unset, so saving a model does not replace it.
  save_provider_settings(provider, {.model = non_blank(model)});
}

}  // namespace vemra

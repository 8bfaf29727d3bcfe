// Which provider and model a task gets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "llm/provider.h"

namespace vemra {

// What the caller asks for, if anything.
struct ModelWish {
  std::optional<std::string> provider;
  std::optional<std::string> model;
};

struct ModelChoice {
  Provider provider;
  std::string model;
};

// The first of: the provider wished for; VEMRA_LLM_PROVIDER; the one that the model wished for (else VEMRA_MODEL)
// belongs to; the saved default, if it has a credential; the first with a credential; OpenAI. Only an unknown name in
// the first two is an error, and a missing credential never is.
Provider resolve_provider(const ModelWish& wish = {});
// That provider, with the model wished for unless it is blank, else with the provider's configured default.
ModelChoice resolve_model(const ModelWish& wish = {});

// The saved default, whether or not it has a credential.
std::optional<Provider> configured_default_provider();
// The saved default, else the built-in one.
std::string configured_default_model_for(Provider provider);
// Makes the provider the default. A blank model leaves its saved model as it is.
void save_default_model(Provider provider, std::string_view model);

}  // namespace vemra

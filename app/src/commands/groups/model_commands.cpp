/*
 * Lists the models, sets the default one and stores API keys. The provider `Vemra` is treated
 * apart: it is chosen by a flag instead of a saved model, and it takes no key.
 */
#include "cloud/credentials.h"
#include "commands/groups/groups.h"
#include "commands/model_list.h"
#include "llm/credentials.h"
#include "llm/selection.h"
#include "util/text.h"

namespace vemra {
namespace {

Provider provider_named(std::string_view name) {
  const auto provider = provider_from_name(trim(name));
  // The lookup ignores surrounding blanks, but the error quotes the name as it was given.
  if (!provider) throw Error("unknown provider: {}", name);
  return *provider;
}

void set_default_model(const Arguments& given) {
  const std::string name = given.string("provider");
  const std::string model = given.string("model");
  const Provider provider = provider_named(name);
  // Choosing another provider clears the flag, or the hosted model would stay selected over it.
  // Choosing `Vemra` ignores the given model and leaves the saved default as it was.
  set_hosted_llm_selected(provider == Provider::Vemra);
  if (provider != Provider::Vemra) save_default_model(provider, model);
}

void save_key(const Arguments& given) {
  const std::string name = given.string("provider");
  const std::string key = given.string("apiKey");
  const Provider provider = provider_named(name);
  if (provider == Provider::Vemra) throw Error("vemra agent uses your signed-in account, not an API key");
  save_api_key(provider, key);
}

}  // namespace

void add_model_commands(Application& app) {
  app.commands.add("agent_list_models", Lane::Immediate, [] {
    // Must come before the listing, which reads the hosted selection.
    take_hosted_llm_default();
    return list_models();
  });
  app.commands.add("agent_set_default_model", Lane::Immediate, set_default_model);
  app.commands.add("agent_save_api_key", Lane::Immediate, save_key);
}

}  // namespace vemra

/*
 * Builds the rows of the model menu, one for each model of each provider. `default_provider` first
 * settles which provider counts as the default from the login, the environment and the saved
 * choice. `append_rows` then works out each provider's selected model and key preview and writes
 * its rows. The hosted provider follows rules of its own at nearly every step.
 */
#include "commands/model_list.h"

#include "cloud/account.h"
#include "cloud/credentials.h"
#include "config/service_urls.h"
#include "llm/catalog.h"
#include "llm/credentials.h"
#include "llm/selection.h"
#include "util/environment.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t PREVIEW_CHARS = 8;

std::optional<Provider> try_resolve_provider() {
  try {
    // A failure to resolve just means that there is no such provider, so the menu can still be
    // listed.
    return resolve_provider();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool is_overridden_by_environment() {
  return env_value("VEMRA_LLM_PROVIDER") || env_value("VEMRA_MODEL");
}

// Someone who could sign in and has not is shown the hosted model, as if it were ready.
bool is_invited_to_sign_in() {
  return configured_base_url() && !auth_session().logged_in;
}

// The order of these checks is the order of precedence. With A saved and B resolved, setting
// VEMRA_MODEL gives B; without an override the result is A, unless the hosted model is selected.
std::optional<Provider> default_provider() {
  if (is_invited_to_sign_in()) return Provider::Vemra;
  const auto saved = configured_default_provider();
  const auto resolved = try_resolve_provider();
  if (is_overridden_by_environment()) return resolved ? resolved : saved;
  if (configured_base_url() && hosted_llm_selected()) return Provider::Vemra;
  return saved ? saved : resolved;
}

std::string selected_model(const ProviderConfig& config, bool is_default) {
  // The hosted provider keeps its built-in model, whatever VEMRA_MODEL says.
  if (config.provider == Provider::Vemra) return std::string(config.default_model);
  // The variable names one model, so it applies to the default provider and not to the others.
  const auto overriding = is_default ? env_value("VEMRA_MODEL") : std::nullopt;
  return overriding ? *overriding : configured_default_model_for(config.provider);
}

std::vector<ModelCatalogEntry> entries_including(const std::string& selected, Provider provider) {
  std::vector<ModelCatalogEntry> entries = catalog_models_for(provider);
  // A selected model that the catalog lacks is put first, or no row could be marked as the
  // default.
  if (std::ranges::find(entries, selected, &ModelCatalogEntry::id) == entries.end())
    entries.insert(entries.begin(), {.id = selected, .display_name = selected, .source = "saved-default"});
  return entries;
}

// Never more than half of the key.
std::optional<std::string> key_preview(Provider provider) {
  // The hosted provider has no API key to show.
  const auto key = provider == Provider::Vemra ? std::nullopt : load_api_key(provider);
  if (!key) return std::nullopt;
  // Counted in characters: a key of 40 shows min(8, 20) = 8, one of 12 shows min(8, 6) = 6, and
  // one of a single character shows just the ellipsis.
  return fmt::format("{}…", first_chars(*key, std::min(PREVIEW_CHARS, count_chars(*key) / 2)));
}

void append_rows(OrderedJson& rows, const ProviderConfig& config, bool is_default) {
  const bool is_hosted = config.provider == Provider::Vemra;
  const auto kind = provider_credential_kind(config.provider);
  // Without a credential the hosted rows appear only as an invitation to sign in.
  if (is_hosted && !kind && !is_invited_to_sign_in()) return;

  const std::string selected = selected_model(config, is_default);
  const auto preview = key_preview(config.provider);
  for (const ModelCatalogEntry& entry : entries_including(selected, config.provider)) {
    // `selected_model` is the same on all rows of a provider, while `model_id` is the row's own. A
    // hosted row reports `has_key` even without a credential, and its `credential_kind` is null
    // then.
    rows.push_back({{"provider", config.id},
                    {"provider_display_name", config.label},
                    {"display_name", entry.label()},
                    {"default_model", entry.id},
                    {"model_id", entry.id},
                    {"selected_model", selected},
                    {"has_key", kind || is_hosted},
                    {"credential_kind", kind ? OrderedJson(to_string(*kind)) : OrderedJson()},
                    {"credential_preview", preview},
                    {"is_default", is_default && entry.id == selected},
                    {"recommended", entry.recommended},
                    {"source", entry.source}});
  }
}

}  // namespace

OrderedJson list_models() {
  const auto chosen = default_provider();
  OrderedJson rows = OrderedJson::array();
  // When no default was found, `chosen` is empty and equals no provider, so no row is marked as
  // the default.
  for (const ProviderConfig& config : providers()) append_rows(rows, config, config.provider == chosen);
  return rows;
}

}  // namespace vemra

#include "llm/credentials.h"

#include "cloud/client.h"
#include "config/paths.h"
#include "llm/saved_settings.h"
#include "llm/strict_json.h"
#include "util/environment.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MIN_KEY_BYTES = 8;

std::optional<std::string> usable_key(std::string_view text) {
  const std::string_view key = trim(text);
  if (key.size() < MIN_KEY_BYTES) return std::nullopt;
  return std::string(key);
}

std::optional<Path> codex_auth_path() {
  if (const auto path = env_value("VEMRA_CODEX_AUTH_PATH")) return *path;
  if (const auto home = user_home_dir()) return *home / ".codex/auth.json";
  return std::nullopt;
}

// Throws on a file of the wrong shape, of which nothing is to be trusted.
std::optional<ProviderCredential> read_codex_login(const Json& file) {
  const Json& tokens = member(file, "tokens");
  const auto key = usable_key(optional_field<std::string>(file, "OPENAI_API_KEY").value_or(""));
  const auto access_token = tokens.is_null() ? std::nullopt : usable_key(tokens.at("access_token").get<std::string>());
  const auto account_id = non_blank(optional_field<std::string>(tokens, "account_id").value_or(""));

  if (key) return ProviderCredential{.secret = *key};
  if (!access_token || !account_id) return std::nullopt;
  return ProviderCredential{.kind = CredentialKind::CodexOAuth, .secret = *access_token, .account_id = *account_id};
}

std::optional<ProviderCredential> load_codex_login() {
  const auto path = codex_auth_path();
  if (!path) return std::nullopt;
  try {
    return read_codex_login(read_json_file(*path));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<ProviderCredential> load_gateway_token() {
  try {
    return require_provider_credential(Provider::Vemra);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::string_view to_string(CredentialKind kind) {
  return kind == CredentialKind::ApiKey ? "api_key" : "codex_oauth";
}

std::optional<std::string> load_api_key(Provider provider) {
  for (const char* variable : provider_config(provider).key_env_vars) {
    if (auto key = usable_key(env_value(variable).value_or(""))) return key;
  }
  return usable_key(saved_api_key(provider));
}

std::optional<ProviderCredential> load_provider_credential(Provider provider) {
  if (provider == Provider::Vemra) return load_gateway_token();
  if (auto key = load_api_key(provider)) return ProviderCredential{.secret = std::move(*key)};
  return provider == Provider::OpenAI ? load_codex_login() : std::nullopt;
}

ProviderCredential require_provider_credential(Provider provider) {
  if (provider == Provider::Vemra) return {.secret = llm_gateway_config().device_token};
  if (auto credential = load_provider_credential(provider)) return std::move(*credential);
  if (provider == Provider::OpenAI) {
    throw Error(
        "no OpenAI credential found. Set OPENAI_API_KEY, save openai.api_key to ~/.vemra/auth.json, or run `codex "
        "login`.");
  }
  const ProviderConfig& config = provider_config(provider);
  throw Error("no {} API key found. Set {} or add {}.api_key to ~/.vemra/auth.json.", config.label,
              join(config.key_env_vars, " or "), config.id);
}

std::optional<CredentialKind> provider_credential_kind(Provider provider) {
  const auto credential = load_provider_credential(provider);
  if (!credential) return std::nullopt;
  return credential->kind;
}

std::vector<Provider> list_available_providers() {
  std::vector<Provider> available;
  for (const ProviderConfig& config : providers()) {
    if (load_provider_credential(config.provider)) available.push_back(config.provider);
  }
  return available;
}

void save_api_key(Provider provider, std::string_view key) {
  const auto usable = usable_key(key);
  if (!usable) throw Error("API key looks too short ({} chars). Paste the full key.", trim(key).size());
  save_provider_settings(provider, {.api_key = usable});
}

}  // namespace vemra

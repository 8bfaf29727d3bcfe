// What lets us call a provider. Nothing is cached, and loading never fails: a source that is missing, damaged or holds
// too short a key is passed over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "llm/provider.h"

namespace vemra {

enum class CredentialKind { ApiKey, CodexOAuth };

// "api_key" or "codex_oauth"
std::string_view to_string(CredentialKind kind);

struct ProviderCredential {
  CredentialKind kind = CredentialKind::ApiKey;
  // The key, the gateway's device token, or the access token of a `codex` login.
  std::string secret;
  // Of a `codex` login only.
  std::string account_id;
};

// From the provider's environment variables, else from the credentials file.
std::optional<std::string> load_api_key(Provider provider);
// The same, but the gateway's comes from the signed-in account, and OpenAI falls back on the `codex` tool's login.
std::optional<ProviderCredential> load_provider_credential(Provider provider);
// Fails without one, saying how to supply it.
ProviderCredential require_provider_credential(Provider provider);
std::optional<CredentialKind> provider_credential_kind(Provider provider);
// Those that have a credential, in the order of preference.
std::vector<Provider> list_available_providers();

// Stores the trimmed key and makes its provider the default. A key that looks cut off is refused.
void save_api_key(Provider provider, std::string_view key);

}  // namespace vemra

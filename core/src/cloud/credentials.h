// The account as the credentials file stores it. VEMRA_CLOUD_AUTH_FILE moves it, but not the model keys, to another
// file. Nothing is cached.
#pragma once

#include <optional>
#include <string>

namespace vemra {

struct CloudCredentials {
  std::string device_id;
  std::string device_token;
  std::string user_id;
  std::string phone;
  std::string email;
  std::string status;
  bool hosted_llm_default_applied = false;
  bool hosted_llm_selected = false;

  // Whether neither the user id nor the device token is blank.
  bool is_signed_in() const;
};

// Empty when no account is stored or the file cannot be read.
std::optional<CloudCredentials> load_credentials();
// Replaces the stored account. The two hosted-model flags carry over from it when the user is the same.
void save_credentials(CloudCredentials account);
// Removes the account and keeps the rest of the file.
void clear_credentials();

// Whether the account has the hosted model as its choice.
bool hosted_llm_selected();
// Does nothing without an account.
void set_hosted_llm_selected(bool selected);
// Selects the hosted model the first time that it is called for an account, and answers whether it did.
bool take_hosted_llm_default();

}  // namespace vemra

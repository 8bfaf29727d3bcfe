#pragma once

#include <functional>
#include <string>

#include "cloud/account.h"

namespace vemra {

struct GoogleSignIn {
  // Links the Google account to the account that is signed in, in place of signing in with it.
  bool link = false;
  // Shows Google's consent page in the user's browser. It is called once; its failure ends the sign-in.
  std::function<void(const std::string& url)> open_consent_page;
};

// Waits for the user's consent, for five minutes at most, and stores the account. If it fails or is cancelled, the
// stored account is unchanged.
AuthSession sign_in_with_google(const GoogleSignIn& sign_in);

}  // namespace vemra

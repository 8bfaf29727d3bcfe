#pragma once

#include <functional>

#include "async/clock.h"

namespace vemra {

// The loop of every wait-for-login tool. Asks at once and then every two seconds, and answers whether the user signed
// in within `limit`.
bool wait_for_login(Duration limit, const std::function<bool()>& is_signed_in);

// Whether a person can sign in inside a hosted browser: VEMRA_REMOTE_LOGIN_MODE is "interactive".
bool interactive_remote_login_enabled();

}  // namespace vemra

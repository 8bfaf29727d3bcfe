#include "sites/common/login_wait.h"

#include "async/sleep.h"
#include "util/environment.h"
#include "util/text.h"

namespace vemra {

bool wait_for_login(Duration limit, const std::function<bool()>& is_signed_in) {
  return poll_until(limit, 2s, is_signed_in);
}

bool interactive_remote_login_enabled() {
  return equals_ignoring_ascii_case(env_value("VEMRA_REMOTE_LOGIN_MODE").value_or(""), "interactive");
}

}  // namespace vemra

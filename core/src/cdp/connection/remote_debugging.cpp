/*
 * Turns the search for an existing browser into a status, where a profile that denies access is
 * told apart from no browser at all.
 */
#include "cdp/connection/remote_debugging.h"

#include "cdp/connection/discovery.h"

namespace vemra {

std::string_view to_string(ChromeDebuggingStatus status) {
  // The enum's value is the index, so the names must keep its order.
  constexpr std::string_view NAMES[] = {"waiting", "ready", "permission_required"};
  return NAMES[static_cast<size_t>(status)];
}

ChromeDebuggingStatus probe_remote_debugging() {
  try {
    return is_existing_browser_reachable() ? ChromeDebuggingStatus::Ready : ChromeDebuggingStatus::Waiting;
  } catch (const ProfileAccessDenied&) {
    return ChromeDebuggingStatus::PermissionRequired;
  }
}

void open_remote_debugging_page() {
  throw Error(
      "chrome could not open the remote debugging page: type chrome://inspect/#remote-debugging into the address bar");
}

}  // namespace vemra

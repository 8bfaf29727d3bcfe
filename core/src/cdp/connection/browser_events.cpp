/*
 * Turns the connection's status and its interruption kinds into the forms that are passed on. The
 * status is written by one lambda per state, so a state added to the variant without a writer does
 * not compile.
 */
#include "cdp/connection/browser_events.h"

#include "util/overloaded.h"

namespace vemra {

OrderedJson status_to_json(const StatusPayload& status) {
  // The lambdas name their return type because `std::visit` needs the same one from each, and the
  // braces need a type to build.
  const Overloaded write{
      [](const BrowserDisconnected& state) -> OrderedJson {
        return {{"state", "disconnected"}, {"reason", state.reason}};
      },
      [](const BrowserConnecting& state) -> OrderedJson {
        return {{"state", "connecting"}, {"attempt", state.attempt}};
      },
      [](const BrowserConnected& state) -> OrderedJson {
        return {{"state", "connected"},
                {"endpoint", state.endpoint},
                {"browser_version", state.browser_version},
                {"page_count", state.page_count},
                {"source", state.source},
                {"managed", state.managed},
                {"remote", state.remote},
                {"remote_timeout_seconds", state.remote_timeout_seconds},
                {"remote_remaining_seconds", state.remote_remaining_seconds},
                {"user_data_dir", state.user_data_dir}};
      },
  };
  return std::visit(write, status);
}

std::string_view to_string(BrowserInterruptionKind kind) {
  // Indexed by the enum's value, so the order must match its declaration: `RemoteLeaseExpired` is
  // 2 and gives the third name.
  constexpr std::string_view NAMES[] = {"target_closed_by_user", "transport_disconnected", "remote_lease_expired"};
  return NAMES[static_cast<size_t>(kind)];
}

}  // namespace vemra

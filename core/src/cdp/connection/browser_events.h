// What the browser connection reports about itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/json.h"

namespace vemra {

// The reasons for a disconnected status that are no failure.
inline constexpr std::string_view NOT_YET_CONNECTED = "not_yet_connected";
inline constexpr std::string_view USER_DISCONNECTED = "user_disconnected";
inline constexpr std::string_view IDLE_RELEASED = "idle_released";

struct BrowserDisconnected {
  std::string reason{NOT_YET_CONNECTED};
};

struct BrowserConnecting {
  int attempt = 1;
};

struct BrowserConnected {
  // Scheme, host and port: the rest of the address may be a secret.
  std::string endpoint;
  std::string browser_version;
  size_t page_count = 0;
  // Begins "env:", "active_port:", "managed_profile:" or "remote:".
  std::string source;
  bool managed = false;
  bool remote = false;
  std::optional<int64_t> remote_timeout_seconds;
  std::optional<int64_t> remote_remaining_seconds;
  std::optional<std::string> user_data_dir;
};

using StatusPayload = std::variant<BrowserDisconnected, BrowserConnecting, BrowserConnected>;

// The front end's form, tagged by "state".
OrderedJson status_to_json(const StatusPayload& status);

struct TargetInfo {
  std::string target_id;
  std::string type;
  std::string title;
  std::string url;

  bool operator==(const TargetInfo&) const = default;
};

// All of the browser's tabs, the user's included.
using PageList = std::vector<TargetInfo>;

enum class BrowserInterruptionKind { TargetClosedByUser, TransportDisconnected, RemoteLeaseExpired };

// "target_closed_by_user", "transport_disconnected" or "remote_lease_expired"
std::string_view to_string(BrowserInterruptionKind kind);

struct BrowserInterruption {
  std::string reason;
  std::optional<std::string> target_id;
  BrowserInterruptionKind kind = BrowserInterruptionKind::TransportDisconnected;
};

// A page list follows each connected status and each change of the tabs, and an empty one ends a deliberate disconnect.
// An interruption comes before the list that lacks its tab, and before the status that reports a lost connection.
using BrowserEvent = std::variant<StatusPayload, PageList, BrowserInterruption>;

}  // namespace vemra

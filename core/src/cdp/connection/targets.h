// The browser's commands about tabs.
#pragma once

#include <optional>
#include <string>

#include "cdp/connection/browser_events.h"
#include "cdp/connection/raw_client.h"

namespace vemra {

// Empty for a target that is no tab, such as a worker or a frame.
std::optional<TargetInfo> read_page_target(const Json& target_info);
PageList list_page_targets(RawCdpClient& client);

// These two give the target's id and the flattened session's id.
std::string create_target(RawCdpClient& client, const std::string& url, bool background);
std::string attach_to_target(RawCdpClient& client, const std::string& target_id);
// A tab that is gone already is no failure. Bound it from outside.
void close_target(RawCdpClient& client, const std::string& target_id);
// Returns once the browser has destroyed the tab. Bound it from outside.
void close_target_until_gone(RawCdpClient& client, const std::string& target_id);
// Whether the tab runs a script within `limit`. One that does not leaves the transport healthy.
bool target_answers(RawCdpClient& client, const std::string& target_id, Duration limit);

// Whether `failure` is the browser saying that it has no such tab.
bool is_missing_target(const std::exception& failure);

}  // namespace vemra

// What the environment says about telemetry. A switch is on unless it reads 0, no, off, false or disabled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemra {

// VEMRA_TELEMETRY
bool telemetry_enabled();
// VEMRA_TELEMETRY_QUERY_TEXT: the text of search queries.
bool query_text_enabled();
// VEMRA_TELEMETRY_CHAT_TEXT: what the model was told and what it answered.
bool chat_text_enabled();

// Under VEMRA_TELEMETRY_BASE_URL, if that is an https URL. There is no default: without one, nothing is sent.
std::optional<std::string> events_endpoint();
// VEMRA_TRACES_ENDPOINT comes first.
std::optional<std::string> traces_endpoint();
// A trace holds the conversation, so it goes out over https, and over plain http only to this machine. Any other
// address is refused with an error that names the setting.
void require_private_traces_endpoint(std::string_view endpoint);

}  // namespace vemra

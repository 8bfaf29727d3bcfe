// The services that belong to whoever ships Vemra. They have no default: without an address nothing is sent.
// Each address comes trimmed and without trailing slashes.
#pragma once

#include <optional>
#include <string>

namespace vemra {

// The cloud service: VEMRA_CLOUD_BASE_URL, else the setting cloud.base_url.
std::optional<std::string> configured_base_url();
// VEMRA_TELEMETRY_BASE_URL
std::optional<std::string> telemetry_base_url();
// VEMRA_PODCAST_BASE_URL
std::optional<std::string> podcast_base_url();

}  // namespace vemra

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra {

// What a release manifest says about this platform.
struct Release {
  std::string version;
  std::optional<std::string> notes;
  // Of the executable itself.
  std::string url;
  // Its minisign signature file in Base64.
  std::string signature;
};

// The key of this build in a manifest's `platforms`: "linux-x86_64" or "linux-aarch64".
std::string_view release_platform();

// Fails when the manifest lacks the version, or the address or the signature for this platform.
Release read_release(const Json& manifest);

// Whether the semantic version `offered` comes after the release `running`. Fails when either is no such version.
bool is_newer_version(std::string_view offered, std::string_view running);

}  // namespace vemra

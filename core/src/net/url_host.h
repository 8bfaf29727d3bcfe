#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemra {

// The host of a URL as a browser writes it: a lower-case ASCII name, a dotted IPv4 address or a shortest IPv6 address.
// Empty for what a browser refuses, and for names with characters that browsers disagree on or with punycode that
// decodes to no valid name.
std::optional<std::string> normalise_host(std::string_view text);

}  // namespace vemra

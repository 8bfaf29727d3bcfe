// The public web tools may only ever send the browser to public pages: these checks decide which addresses those are.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net/url.h"

namespace vemra::web {

// The URL, parsed, when it is plain http or https without credentials on a public host. A name is asked of the
// system's resolver, and is refused when any of its addresses is local or private. The refusal's message says why.
Url validate_public_url(std::string_view text);

// Four bytes of IPv4 or sixteen of IPv6: loopback, private, link-local, site-local, shared, multicast, reserved,
// unspecified, and the IPv4-mapped, NAT64 and 6to4 forms of those.
bool is_blocked_ip(std::span<const uint8_t> address);

}  // namespace vemra::web

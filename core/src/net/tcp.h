#pragma once

#include <cstdint>
#include <string>

#include "async/clock.h"
#include "util/descriptor.h"

namespace vemra {

// A connected, non-blocking socket with TCP_NODELAY. Bound it with `with_timeout`.
Descriptor tcp_connect(const std::string& host, uint16_t port);

// Whether a connection can be opened within `limit`. Nothing is sent on it.
bool accepts_connections(const std::string& host, uint16_t port, Duration limit);

}  // namespace vemra

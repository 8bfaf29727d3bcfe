// Server sockets on a free port of 127.0.0.1. All are non-blocking, and no child process inherits them.
#pragma once

#include <cstdint>

#include "util/descriptor.h"

namespace vemra {

// Holds a port, and refuses connections to it.
Descriptor bind_to_loopback();
Descriptor listen_on_loopback();
uint16_t local_port(const Descriptor& socket);
// Does not wait: without a pending connection the result is empty.
Descriptor accept_connection(const Descriptor& listener);

}  // namespace vemra

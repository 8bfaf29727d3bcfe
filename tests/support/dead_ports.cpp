/*
 * Keeps a loopback socket bound for the object's lifetime, so that its port stays taken and
 * behaves predictably.
 */
#include "support/dead_ports.h"

#include <fmt/format.h>
#include <sys/socket.h>

#include "net/loopback_socket.h"

namespace vemra::test {

// Without a listening socket behind it, the kernel refuses connections to a bound port.
DeadPort::DeadPort(bool accepts)
    : socket_(accepts ? listen_on_loopback() : bind_to_loopback()), port_(local_port(socket_)) {}

std::string DeadPort::url(std::string_view scheme) const {
  return fmt::format("{}://127.0.0.1:{}", scheme, port_);
}

// On Linux a second socket with this option may bind the port too, provided that this one is not
// listening.
ReservedPort::ReservedPort() {
  const int enabled = 1;
  ::setsockopt(descriptor(), SOL_SOCKET, SO_REUSEADDR, &enabled, sizeof enabled);
}

}  // namespace vemra::test

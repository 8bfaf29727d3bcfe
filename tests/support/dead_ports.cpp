#include "support/dead_ports.h"

#include <fmt/format.h>

#include "net/loopback_socket.h"

namespace vemra::test {

DeadPort::DeadPort(bool accepts)
    : socket_(accepts ? listen_on_loopback() : bind_to_loopback()), port_(local_port(socket_)) {}

std::string DeadPort::url(std::string_view scheme) const {
  return fmt::format("{}://127.0.0.1:{}", scheme, port_);
}

}  // namespace vemra::test

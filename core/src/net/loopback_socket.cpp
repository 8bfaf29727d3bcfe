#include "net/loopback_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "util/error.h"

namespace vemra {

Descriptor bind_to_loopback() {
  Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (!socket || ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw SystemError("failed to take a loopback port");
  }
  return socket;
}

Descriptor listen_on_loopback() {
  Descriptor socket = bind_to_loopback();
  // Accepted connections inherit the option.
  const int on = 1;
  ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::listen(socket.get(), SOMAXCONN) != 0) throw SystemError("failed to listen on a loopback port");
  return socket;
}

uint16_t local_port(const Descriptor& socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw SystemError("failed to read a socket's port");
  }
  return ntohs(address.sin_port);
}

Descriptor accept_connection(const Descriptor& listener) {
  Descriptor socket(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!socket && errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
    throw SystemError("failed to accept a connection");
  }
  return socket;
}

}  // namespace vemra

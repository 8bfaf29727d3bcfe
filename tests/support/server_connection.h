#pragma once

#include <functional>
#include <string>

#include "net/socket_stream.h"
#include "support/http_exchange.h"

namespace vemra::test {

// What a connection needs of its server.
struct ServerHooks {
  std::function<TlsSession()> tls_session;
  // Whether a proxy's tunnel may lead to the host.
  std::function<bool(const std::string& host)> admits;
  Handler dispatch;
};

// Speaks HTTP/1.1 to one client until it leaves: in the clear or through TLS, directly or as its proxy.
void serve_connection(Descriptor socket, int number, const ServerHooks& hooks);

}  // namespace vemra::test

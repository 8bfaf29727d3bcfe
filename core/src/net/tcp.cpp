#include "net/tcp.h"

#include <fcntl.h>

#include "async/cancellation.h"
#include "net/curl_session.h"
#include "util/text.h"

namespace vemra {

// libcurl makes the connection, because its name look-up can be given up and it tries IPv6 and IPv4 side by side.
Descriptor tcp_connect(const std::string& host, uint16_t port) {
  const bool needs_brackets = contains(host, ":") && !host.starts_with('[');
  const std::string address = fmt::format("{}:{}", needs_brackets ? "[" + host + "]" : host, port);
  CurlSession session;
  session.set(CURLOPT_URL, ("http://" + address).c_str());
  session.set(CURLOPT_PROXY, "");
  session.set(CURLOPT_CONNECT_ONLY, 1L);
  if (const CURLcode code = session.perform(); code != CURLE_OK) {
    throw Error("failed to connect to {}: {}", address, session.describe(code));
  }

  Descriptor socket(::fcntl(session.info<curl_socket_t>(CURLINFO_ACTIVESOCKET), F_DUPFD_CLOEXEC, 0));
  if (!socket) throw SystemError("failed to connect to " + address);
  return socket;
}

bool accepts_connections(const std::string& host, uint16_t port, Duration limit) {
  try {
    return try_within(limit, [&] { tcp_connect(host, port); });
  } catch (const Error&) {
    return false;
  }
}

}  // namespace vemra

#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "util/descriptor.h"

struct ssl_st;

namespace vemra {

using TlsSession = std::unique_ptr<ssl_st, void (*)(ssl_st*)>;

// A client's session that accepts only a certificate for `host`, from the system's authorities or SSL_CERT_FILE.
TlsSession tls_client_session(const std::string& host);

// Bytes over a non-blocking socket, in the clear or through TLS. One thread may read while another writes. Every wait
// can be cancelled.
class SocketStream {
 public:
  explicit SocketStream(Descriptor socket);

  // Shakes hands, in the role that `session` was given.
  void start_tls(TlsSession session);

  // Zero at the end of the stream.
  size_t read_some(std::span<char> buffer);
  // After a cancelled call, the next must begin with the same bytes.
  size_t write_some(std::string_view bytes);
  void write(std::string_view bytes);
  // Ends both directions, which wakes the threads that wait on them.
  void shut_down();
  // Says that nothing more will be written, with TLS's closing alert first where TLS is spoken.
  void close_writing();

  int descriptor() const { return socket_.get(); }

 private:
  template <typename Operation>
  void complete_tls(Operation operation);

  Descriptor socket_;
  std::mutex tls_mutex_;
  TlsSession tls_{nullptr, nullptr};
};

}  // namespace vemra

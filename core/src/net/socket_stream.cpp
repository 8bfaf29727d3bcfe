#include "net/socket_stream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include "async/cancellation.h"
#include "platform/readiness.h"
#include "util/environment.h"
#include "util/text.h"

namespace vemra {
namespace {

bool should_try_again() {
  return errno == EAGAIN || errno == EINTR;
}

[[noreturn]] void throw_tls_failure(const SSL* session) {
  if (const long verdict = SSL_get_verify_result(session); verdict != X509_V_OK) {
    throw Error("invalid peer certificate: {}", X509_verify_cert_error_string(verdict));
  }
  if (const char* reason = ERR_reason_error_string(ERR_get_error())) throw Error("TLS error: {}", reason);
  throw SystemError("TLS error", errno ? errno : ECONNRESET);
}

void load_authorities(SSL_CTX* context) {
  const auto file = env_value("SSL_CERT_FILE");
  const int loaded =
      file ? SSL_CTX_load_verify_file(context, file->c_str()) : SSL_CTX_set_default_verify_paths(context);
  if (!loaded) throw Error("failed to load the certificate authorities");
}

bool expect_peer(SSL* session, const std::string& host) {
  const std::string address(trim(host, "[]"));
  if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), address.c_str())) return true;
  return SSL_set1_host(session, host.c_str()) && SSL_set_tlsext_host_name(session, host.c_str());
}

}  // namespace

TlsSession tls_client_session(const std::string& host) {
  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  TlsSession session(SSL_new(context.get()), SSL_free);
  if (!session || !expect_peer(session.get(), host)) throw Error("failed to set up TLS");
  load_authorities(context.get());
  SSL_set_min_proto_version(session.get(), TLS1_2_VERSION);
  SSL_set_verify(session.get(), SSL_VERIFY_PEER, nullptr);
  SSL_set_connect_state(session.get());
  return session;
}

SocketStream::SocketStream(Descriptor socket) : socket_(std::move(socket)) {
  ignore_broken_pipes();
}

template <typename Operation>
void SocketStream::complete_tls(Operation operation) {
  while (true) {
    throw_if_cancelled();
    std::unique_lock lock(tls_mutex_);
    ERR_clear_error();
    errno = 0;
    const int outcome = SSL_get_error(tls_.get(), operation(tls_.get()));
    if (outcome == SSL_ERROR_NONE || outcome == SSL_ERROR_ZERO_RETURN) return;
    if (outcome != SSL_ERROR_WANT_READ && outcome != SSL_ERROR_WANT_WRITE) throw_tls_failure(tls_.get());
    lock.unlock();
    (outcome == SSL_ERROR_WANT_READ ? wait_until_readable : wait_until_writable)(socket_.get());
  }
}

void SocketStream::start_tls(TlsSession session) {
  tls_ = std::move(session);
  SSL_set_fd(tls_.get(), socket_.get());
  SSL_set_mode(tls_.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // The protocols above know where their messages end, and report a stream that stops short.
  SSL_set_options(tls_.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
  complete_tls(SSL_do_handshake);
  if (!SSL_is_init_finished(tls_.get())) throw Error("connection closed during the TLS handshake");
}

size_t SocketStream::read_some(std::span<char> buffer) {
  if (tls_) {
    size_t count = 0;
    complete_tls([&](SSL* session) { return SSL_read_ex(session, buffer.data(), buffer.size(), &count); });
    return count;
  }
  while (true) {
    wait_until_readable(socket_.get());
    if (const ssize_t count = ::recv(socket_.get(), buffer.data(), buffer.size(), 0); count >= 0) return count;
    if (!should_try_again()) throw SystemError("");
  }
}

size_t SocketStream::write_some(std::string_view bytes) {
  if (tls_) {
    size_t count = 0;
    complete_tls([&](SSL* session) { return SSL_write_ex(session, bytes.data(), bytes.size(), &count); });
    if (count == 0) throw SystemError("", EPIPE);
    return count;
  }
  while (true) {
    if (const ssize_t count = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); count >= 0) return count;
    if (!should_try_again()) throw SystemError("");
    wait_until_writable(socket_.get());
  }
}

void SocketStream::write(std::string_view bytes) {
  while (!bytes.empty()) bytes.remove_prefix(write_some(bytes));
}

void SocketStream::shut_down() {
  ::shutdown(socket_.get(), SHUT_RDWR);
}

void SocketStream::close_writing() {
  if (tls_) {
    const std::lock_guard lock(tls_mutex_);
    SSL_shutdown(tls_.get());
  }
  ::shutdown(socket_.get(), SHUT_WR);
}

}  // namespace vemra

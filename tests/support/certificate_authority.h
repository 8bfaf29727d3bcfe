#pragma once

#include <openssl/ssl.h>

#include <functional>
#include <memory>
#include <string>

#include "net/socket_stream.h"
#include "util/files.h"

namespace vemra::test {

// Issues a certificate for whichever host a client names, or for 127.0.0.1 if it names none.
class CertificateAuthority {
 public:
  // A handshake for a host that `admits` turns down fails.
  explicit CertificateAuthority(std::function<bool(const std::string& host)> admits);

  TlsSession server_session() const;
  // The authority's own certificate, as PEM.
  Path file() const { return folder_.path() / "authority.pem"; }
  // The SHA-256 of the public key that every certificate has, in base 64.
  std::string key_fingerprint() const;

 private:
  using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

  Certificate issue(const std::string& name, int extension, const std::string& value) const;
  static int choose_certificate(SSL* session, void* authority);

  std::function<bool(const std::string&)> admits_;
  TemporaryDirectory folder_;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
};

}  // namespace vemra::test

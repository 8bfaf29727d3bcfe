/*
 * Makes X.509 certificates in memory for a TLS server under test, all signed with one P-256 key
 * generated at construction. The constructor writes a self-signed authority certificate to file()
 * for clients to trust, then hooks choose_certificate() into the shared context. A handshake on a
 * session from server_session() runs that hook, which puts the requested name to admits_ and
 * issues a matching certificate on the spot. The context holds a raw pointer to this object, so
 * the object must outlive the handshakes.
 */
#include "support/certificate_authority.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "util/digest.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/random.h"

namespace vemra::test {
namespace {

constexpr char AUTHORITY_NAME[] = "Vemra test authority";
constexpr long DAY_SECONDS = 24 * 60 * 60;

void set_common_name(X509_NAME* name, const std::string& text) {
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(text.c_str()), -1, -1, 0);
}

}  // namespace

CertificateAuthority::CertificateAuthority(std::function<bool(const std::string&)> admits)
    : admits_(std::move(admits)),
      key_(EVP_EC_gen("P-256"), EVP_PKEY_free),
      context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
  const Certificate own = issue(AUTHORITY_NAME, NID_basic_constraints, "critical,CA:TRUE");
  const std::unique_ptr<BIO, decltype(&BIO_free)> output(BIO_new_file(file().c_str(), "we"), BIO_free);
  if (!output || !PEM_write_bio_X509(output.get(), own.get())) throw Error("failed to write {}", file());
  SSL_CTX_set_cert_cb(context_.get(), choose_certificate, this);
  // Each connection then shows its certificate afresh.
  SSL_CTX_set_num_tickets(context_.get(), 0);
}

TlsSession CertificateAuthority::server_session() const {
  TlsSession session(SSL_new(context_.get()), SSL_free);
  SSL_set_accept_state(session.get());
  return session;
}

std::string CertificateAuthority::key_fingerprint() const {
  // Without a buffer i2d_PUBKEY only returns the length. The second call writes the DER and
  // advances the pointer it is given, hence the separate `cursor`.
  std::string encoded(i2d_PUBKEY(key_.get(), nullptr), '\0');
  auto* cursor = reinterpret_cast<unsigned char*>(encoded.data());
  i2d_PUBKEY(key_.get(), &cursor);
  return base64_encode(sha256(encoded));
}

CertificateAuthority::Certificate CertificateAuthority::issue(const std::string& name, int extension,
                                                              const std::string& value) const {
  Certificate certificate(X509_new(), X509_free);
  X509* const fields = certificate.get();
  X509_set_version(fields, X509_VERSION_3);
  ASN1_INTEGER_set_int64(X509_get_serialNumber(fields), random_between(1, INT32_MAX));
  // Valid from a day ago until a day ahead, so a peer whose clock is a few hours off still accepts
  // it.
  X509_gmtime_adj(X509_getm_notBefore(fields), -DAY_SECONDS);
  X509_gmtime_adj(X509_getm_notAfter(fields), DAY_SECONDS);
  set_common_name(X509_get_subject_name(fields), name);
  set_common_name(X509_get_issuer_name(fields), AUTHORITY_NAME);
  // The subject gets the authority's own key, so one fingerprint fits all certificates and the
  // server needs no second private key.
  X509_set_pubkey(fields, key_.get());

  X509_EXTENSION* const added = X509V3_EXT_conf_nid(nullptr, nullptr, extension, value.c_str());
  X509_add_ext(fields, added, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(added);
  X509_sign(fields, key_.get(), EVP_sha256());
  return certificate;
}

int CertificateAuthority::choose_certificate(SSL* session, void* authority) {
  const auto& self = *static_cast<const CertificateAuthority*>(authority);
  const char* const host = SSL_get_servername(session, TLSEXT_NAMETYPE_host_name);
  // Returning 0 aborts the handshake. A client that names no host skips `admits_` and gets a
  // certificate for the loopback address.
  if (host && !self.admits_(host)) return 0;
  const Certificate certificate =
      self.issue("Vemra test server", NID_subject_alt_name, host ? fmt::format("DNS:{}", host) : "IP:127.0.0.1");
  // Both calls take references of their own, so `certificate` may be freed on return.
  return SSL_use_certificate(session, certificate.get()) && SSL_use_PrivateKey(session, self.key_.get());
}

}  // namespace vemra::test

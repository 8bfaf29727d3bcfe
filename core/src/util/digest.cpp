/*
 * Computes MD5 and SHA-256 with OpenSSL, and throws an Error as soon as a step fails. A Digest is
 * updated any number of times and then finished once, which the free functions do in a single
 * expression.
 */
#include "util/digest.h"

#include <openssl/evp.h>

#include "util/encoding.h"
#include "util/error.h"

namespace vemra {
namespace {

void check(bool succeeded) {
  if (!succeeded) throw Error("failed to compute a digest");
}

}  // namespace

Digest::Digest(Algorithm algorithm) : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
  check(context_ && EVP_DigestInit(context_.get(), algorithm == Algorithm::Md5 ? EVP_md5() : EVP_sha256()));
}

Digest& Digest::update(std::string_view bytes) {
  check(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()));
  return *this;
}

std::string Digest::finish() {
  // Has room for OpenSSL's largest digest. `size` tells how much was filled: 16 bytes for MD5, 32
  // for SHA-256.
  unsigned char bytes[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  check(EVP_DigestFinal(context_.get(), bytes, &size));
  return {bytes, bytes + size};
}

std::string Digest::finish_hex() {
  return hex_encode(finish());
}

std::string sha256(std::string_view bytes) {
  return Digest(Digest::Algorithm::Sha256).update(bytes).finish();
}

std::string sha256_hex(std::string_view bytes) {
  return hex_encode(sha256(bytes));
}

std::string md5_hex(std::string_view bytes) {
  return Digest(Digest::Algorithm::Md5).update(bytes).finish_hex();
}

}  // namespace vemra

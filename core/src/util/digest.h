#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace vemra {

// Hashes bytes that arrive piece by piece.
class Digest {
 public:
  enum class Algorithm { Md5, Sha256 };

  explicit Digest(Algorithm algorithm);
  Digest& update(std::string_view bytes);
  // Either of these ends the digest.
  std::string finish();
  std::string finish_hex();

 private:
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

// The 32 raw bytes.
std::string sha256(std::string_view bytes);
std::string sha256_hex(std::string_view bytes);
// For names and ids only: MD5 proves nothing.
std::string md5_hex(std::string_view bytes);

}  // namespace vemra

/*
 * Checks content against a minisign public key and signature, throwing at the first thing that
 * does not fit; returning at all means success. `MinisignFile` undoes the outer Base64 and hands
 * out single lines, and `Record` holds the parts of a file's second line. `verify_minisign`
 * matches the key ids, then checks the signature of the content and that of the trusted comment
 * with the same key.
 */
#include "updates/minisign.h"

#include <sodium.h>

#include "util/encoding.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t ALGORITHM_SIZE = 2;
constexpr size_t KEY_ID_SIZE = 8;
constexpr std::string_view SIGNS_THE_DIGEST = "ED";
constexpr std::string_view SIGNS_THE_CONTENT = "Ed";
constexpr std::string_view TRUSTED_COMMENT = "trusted comment: ";

// The second line of either file, after a comment that nothing vouches for.
struct Record {
  std::string algorithm;
  std::string key_id;
  std::string value;
};

class MinisignFile {
 public:
  // Text that is not Base64 throws nothing here: it leaves `text_` empty, and the error comes when
  // a line is asked for.
  MinisignFile(std::string_view name, std::string_view base64)
      : name_(name), text_(base64_decode(trim(base64)).value_or("")) {}

  std::string_view line(size_t index, std::string_view prefix = "") const {
    const auto lines = split_lines(text_);
    if (index >= lines.size() || !lines[index].starts_with(prefix)) fail();
    return lines[index].substr(prefix.size());
  }

  std::string bytes(size_t index, size_t size) const {
    const auto bytes = base64_decode(line(index));
    if (!bytes || bytes->size() != size) fail();
    return *bytes;
  }

  Record record(size_t value_size) const {
    // The exact size is required, so the cuts below stay within bounds: 2 + 8 + 32 = 42 bytes for
    // a public key, 2 + 8 + 64 = 74 for a signature.
    const std::string all = bytes(1, ALGORITHM_SIZE + KEY_ID_SIZE + value_size);
    Record record{all.substr(0, ALGORITHM_SIZE), all.substr(ALGORITHM_SIZE, KEY_ID_SIZE),
                  all.substr(ALGORITHM_SIZE + KEY_ID_SIZE)};
    if (!is_one_of(record.algorithm, {SIGNS_THE_DIGEST, SIGNS_THE_CONTENT})) fail();
    return record;
  }

 private:
  [[noreturn]] void fail() const { throw Error("the {} is not a minisign file in Base64", name_); }

  std::string_view name_;
  std::string text_;
};

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string blake2b_512(std::string_view content) {
  // The library's largest digest is 64 bytes, hence the 512 bits. The null key makes it a plain
  // hash.
  unsigned char digest[crypto_generichash_BYTES_MAX];
  crypto_generichash(digest, sizeof digest, bytes_of(content), content.size(), nullptr, 0);
  return {std::begin(digest), std::end(digest)};
}

void require_signed(std::string_view message, std::string_view signature, const Record& key) {
  if (crypto_sign_verify_detached(bytes_of(signature), bytes_of(message), message.size(), bytes_of(key.value)) != 0)
    throw Error("the signature does not match");
}

}  // namespace

void verify_minisign(std::string_view content, const MinisignFiles& files) {
  if (sodium_init() < 0) throw Error("failed to initialise libsodium");
  const Record key = MinisignFile("public key", files.public_key).record(crypto_sign_PUBLICKEYBYTES);
  const MinisignFile signature_file("signature", files.signature);
  const Record signature = signature_file.record(crypto_sign_BYTES);
  // The id is only a label and proves nothing. Comparing it first gives a clearer error than a
  // failed signature check would.
  if (signature.key_id != key.key_id) throw Error("the signature was made with another key");

  // The signature's algorithm decides here, not the one in the key's record.
  if (signature.algorithm == SIGNS_THE_DIGEST) {
    require_signed(blake2b_512(content), signature.value, key);
  } else {
    require_signed(content, signature.value, key);
  }
  const std::string comment(signature_file.line(2, TRUSTED_COMMENT));
  // The second signature covers the first one's 64 bytes followed by the comment without its
  // prefix. This ties the comment to this signature, so it cannot be moved to another.
  require_signed(signature.value + comment, signature_file.bytes(3, crypto_sign_BYTES), key);
}

}  // namespace vemra

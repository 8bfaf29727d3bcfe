#include "util/random.h"

#include <openssl/rand.h>

#include <random>

#include "util/encoding.h"
#include "util/error.h"

namespace vemra {

std::string random_bytes(size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    throw Error("failed to get random bytes");
  }
  return bytes;
}

std::string random_hex(size_t digits) {
  return hex_encode(random_bytes((digits + 1) / 2)).substr(0, digits);
}

int64_t random_between(int64_t lowest, int64_t highest) {
  std::random_device source;
  return std::uniform_int_distribution(lowest, highest)(source);
}

std::string new_uuid() {
  // One draw for all of it, of which the version and the variant take six bits: each draw costs a lock and a call into
  // the generator, and a run's trace takes two identifiers a step.
  std::string bytes = random_bytes(16);
  bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
  const std::string hex = hex_encode(bytes);
  return fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4), hex.substr(16, 4),
                     hex.substr(20));
}

}  // namespace vemra

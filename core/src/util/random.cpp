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
  const char variant = "89ab"[random_between(0, 3)];
  return fmt::format("{}-{}-4{}-{}{}-{}", random_hex(8), random_hex(4), random_hex(3), variant, random_hex(3),
                     random_hex(12));
}

}  // namespace vemra

// All of these are fit for secrets.
#pragma once

#include <cstdint>
#include <string>

namespace vemra {

std::string random_bytes(size_t count);
std::string random_hex(size_t digits);
// Both ends are included.
int64_t random_between(int64_t lowest, int64_t highest);
// A version 4 UUID in lower case, with hyphens.
std::string new_uuid();

}  // namespace vemra

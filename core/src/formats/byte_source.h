#pragma once

#include <functional>
#include <span>

namespace vemra {

// Writes the next bytes of a stream into `buffer`, and answers how many. Zero is the end.
using ByteSource = std::function<size_t(std::span<char> buffer)>;

}  // namespace vemra

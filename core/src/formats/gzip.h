/*
 * Declares one-call gzip compression of bytes held in memory.
 */
#pragma once

#include <string>
#include <string_view>

namespace vemra {

std::string gzip_compress(std::string_view bytes);

}  // namespace vemra

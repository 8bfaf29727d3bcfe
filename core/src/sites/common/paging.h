// For tools that hand a long answer over page by page.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/json.h"

namespace vemra {

struct CountArgument {
  std::string_view key;
  uint64_t fallback = 0;
  uint64_t lowest = 0;
  uint64_t highest = UINT64_MAX;
};

// Fails with "KEY must be KIND" for anything but a non-negative integer, null included, and with "KEY must be between
// LOWEST and HIGHEST".
uint64_t read_count(const Json& arguments, const CountArgument& argument, std::string_view kind);

// At most `size` chars from the char at `offset` on.
std::string_view text_page(std::string_view text, uint64_t offset, uint64_t size);
// Where the page after this one begins, unless this is the last. `offset` must not exceed `total`.
std::optional<uint64_t> next_offset(uint64_t offset, uint64_t size, uint64_t total);

}  // namespace vemra

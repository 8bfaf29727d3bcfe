#include "sites/common/paging.h"

#include "util/error.h"
#include "util/text.h"

namespace vemra {

uint64_t read_count(const Json& arguments, const CountArgument& argument, std::string_view kind) {
  if (!arguments.contains(argument.key)) return argument.fallback;
  const auto count = unsigned_at(arguments, argument.key);
  if (!count) throw Error("{} must be {}", argument.key, kind);
  if (*count < argument.lowest || *count > argument.highest)
    throw Error("{} must be between {} and {}", argument.key, argument.lowest, argument.highest);
  return *count;
}

std::string_view text_page(std::string_view text, uint64_t offset, uint64_t size) {
  return first_chars(text.substr(first_chars(text, offset).size()), size);
}

std::optional<uint64_t> next_offset(uint64_t offset, uint64_t size, uint64_t total) {
  return size < total - offset ? std::optional(offset + size) : std::nullopt;
}

}  // namespace vemra

#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "util/text.h"

namespace vemra {

// The names of an enumeration's values, in the order of its declaration.
template <typename Enum, size_t COUNT>
struct EnumNames {
  std::array<std::string_view, COUNT> names;

  std::string_view name_of(Enum value) const { return names.at(static_cast<size_t>(value)); }

  // Ignores surrounding white space and ASCII case.
  std::optional<Enum> find(std::string_view text) const {
    const auto found = std::ranges::find(names, to_ascii_lower(trim(text)));
    if (found == names.end()) return std::nullopt;
    return static_cast<Enum>(found - names.begin());
  }
};

}  // namespace vemra

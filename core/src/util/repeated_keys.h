#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vemra {

// The keys that lead from a document's root to one member, that member's own key last.
using KeyPath = std::span<const std::string>;

// `parse_json` lets the last of two equal keys win. For text that it has accepted, this fails with "duplicate field
// `KEY`" at the first repeated key for which `matters` holds.
void refuse_repeated_keys(std::string_view text, const std::function<bool(KeyPath)>& matters);

}  // namespace vemra

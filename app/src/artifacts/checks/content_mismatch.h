/*
 * Gives mismatch errors one shared opening text, so that "invalid PDF header" becomes "artifact
 * extension/content mismatch: invalid PDF header".
 */
#pragma once

#include <string_view>

#include "util/error.h"

namespace vemra {

inline constexpr std::string_view CONTENT_MISMATCH = "artifact extension/content mismatch";

template <typename... Args>
Error content_mismatch(fmt::format_string<Args...> reason, Args&&... args) {
  return Error("{}: {}", CONTENT_MISMATCH, fmt::format(reason, std::forward<Args>(args)...));
}

}  // namespace vemra

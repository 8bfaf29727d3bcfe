// What the model and the page are shown of an episode, which has its texts in its own language and perhaps one other.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra::podcast {

inline constexpr std::array<std::string_view, 5> SECTION_NAMES = {"metadata", "tldr", "digest", "transcript", "full"};

// The descriptive fields, with the `url` of the episode's page.
Json metadata(const Json& episode);

// Puts each text into `language` where there is a translation, and notes as FIELD_language which language it is in.
// Without a language, the episode's own is meant.
Json localized(Json episode, const std::optional<std::string>& language);

// Counted in chars.
struct TextRange {
  uint64_t offset = 0;
  uint64_t max_chars = UINT64_MAX;
};

// The metadata of a localized episode, and a page of the section's text.
Json section(const Json& episode, std::string_view name, TextRange range = {});

}  // namespace vemra::podcast

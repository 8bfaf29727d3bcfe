// The counts and dates that the site shows, as numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/json.h"
#include "util/time.h"

namespace vemra::xhs {

// "1,234", "3.5k", "10w+", "1.2万", "1.2亿". Zero for a text that does not begin with a number.
int64_t parse_count_text(std::string_view text);

// 20:00 Beijing time on "2024-03-28", or on the latest "03-28" that is not after `today`.
std::optional<int64_t> parse_posted_at_ms(std::string_view date, Timestamp today = now());

struct PostedAt {
  int64_t unix_ms = 0;
  // Otherwise only the day is known.
  bool exact = false;
};

// For the JSON of a note.
std::optional<PostedAt> note_posted_at_ms(const Json& entity);

}  // namespace vemra::xhs

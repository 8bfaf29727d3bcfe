// Plain searches for phrases in running text.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace vemra {

using Phrases = std::span<const std::string_view>;

// Where each occurrence begins. They do not overlap.
std::vector<size_t> occurrences(std::string_view text, std::string_view phrase);
// What stands before the earliest of the phrases, or all of the text.
std::string_view before_first(std::string_view text, Phrases phrases);

// Our notices are in Chinese for a task that has a Chinese character, and else in English.
std::string_view in_language_of(std::string_view task, std::string_view english, std::string_view chinese);

}  // namespace vemra

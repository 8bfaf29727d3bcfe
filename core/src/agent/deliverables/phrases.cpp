#include "agent/deliverables/phrases.h"

#include <algorithm>

#include "util/text.h"

namespace vemra {

std::vector<size_t> occurrences(std::string_view text, std::string_view phrase) {
  std::vector<size_t> starts;
  for (size_t start = text.find(phrase); start != text.npos; start = text.find(phrase, start + phrase.size()))
    starts.push_back(start);
  return starts;
}

std::string_view before_first(std::string_view text, Phrases phrases) {
  size_t end = text.size();
  for (const std::string_view phrase : phrases) end = std::min(end, text.substr(0, end + phrase.size()).find(phrase));
  return text.substr(0, end);
}

std::string_view in_language_of(std::string_view task, std::string_view english, std::string_view chinese) {
  return std::ranges::any_of(decode_utf8(task), [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }) ? chinese
                                                                                                       : english;
}

}  // namespace vemra

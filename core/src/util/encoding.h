#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vemra {

// Lower case.
std::string hex_encode(std::string_view bytes);

std::string base64_encode(std::string_view bytes);
// With "-" and "_", and without padding.
std::string base64url_encode(std::string_view bytes);
// Both accept missing padding, and nothing else that is not of their alphabet.
std::optional<std::string> base64_decode(std::string_view text);
std::optional<std::string> base64url_decode(std::string_view text);

// Escapes all but letters, digits, "-._~" and the characters in `keep`.
std::string percent_encode(std::string_view text, std::string_view keep = "");
// Leaves a malformed escape as it is. The result need not be valid UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace vemra

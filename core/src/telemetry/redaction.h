// Clears texts of secrets before they enter an event or a trace. All of it is linear in a text's length.
#pragma once

#include <string>
#include <string_view>

namespace vemra {

// Replaces the values of JSON fields such as "password", and API keys, JSON Web Tokens and Bearer credentials.
std::string redact_secrets(std::string_view text);

// Stricter, for errors: a URL keeps only its origin, and what a complaint such as "invalid key: …" quotes is dropped.
std::string redact_telemetry_error(std::string_view text);
// Its first line, for an event's `error`.
std::string short_error(std::string_view text);

// Cleared first and cut afterwards, since a secret that was cut would no longer be recognised.
std::string redact_and_truncate(std::string_view text, size_t max_chars);

}  // namespace vemra

/*
 * Converts bytes to and from hex, base64 and percent-encoded text. Both kinds of base64 share one
 * class that differs only in its alphabet, and padding is added by base64_encode alone. Base64
 * decoding gives nullopt for malformed text, while percent decoding lets it through unchanged.
 */
#include "util/encoding.h"

#include <array>
#include <cstdint>

#include "util/text.h"

namespace vemra {
namespace {

class Base64Alphabet {
 public:
  constexpr explicit Base64Alphabet(std::string_view digits) : digits_(digits) {
    // -1 marks the bytes that are not digits of the alphabet.
    values_.fill(-1);
    for (int8_t value = 0; value < 64; ++value) values_[digits[value]] = value;
  }

  std::string encode_unpadded(std::string_view bytes) const {
    std::string text;
    text.reserve(bytes.size() / 3 * 4 + 4);
    uint32_t pending = 0;
    int bits = 0;
    for (const unsigned char byte : bytes) {
      pending = pending << 8 | byte;
      for (bits += 8; bits >= 6; bits -= 6) text += digits_[pending >> (bits - 6) & 63];
    }
    // Left-over bits are filled up with zeros on the right: "M" gives "T" from its first six bits
    // and "Q" from the last two.
    if (bits > 0) text += digits_[pending << (6 - bits) & 63];
    return text;
  }

  std::optional<std::string> decode(std::string_view padded) const {
    const std::string_view text = trim_end(padded, "=");
    // A single digit left over has six bits, too few for a byte. Padding may be absent or partial
    // but not excessive: "TQ", "TQ=" and "TQ==" pass, "TQ===" does not.
    if (text.size() % 4 == 1 || padded.size() > (text.size() + 3) / 4 * 4) return std::nullopt;
    std::string bytes(text.size() * 3 / 4, '\0');
    char* next = bytes.data();
    uint32_t pending = 0;
    int bits = 0;
    for (const unsigned char digit : text) {
      if (values_[digit] < 0) return std::nullopt;
      pending = pending << 6 | values_[digit];
      if ((bits += 6) >= 8) *next++ = static_cast<char>(pending >> (bits -= 8));
    }
    return bytes;
  }

 private:
  std::string_view digits_;
  std::array<int8_t, 256> values_{};
};

constexpr Base64Alphabet STANDARD("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
constexpr Base64Alphabet URL_SAFE("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");

int hex_value(char digit) {
  // Expects a hex digit. Setting bit 0x20 makes a letter lower case, so 'B' and 'b' both give 11.
  return is_ascii_digit(digit) ? digit - '0' : (digit | 0x20) - 'a' + 10;
}

}  // namespace

std::string hex_encode(std::string_view bytes) {
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) text += {DIGITS[byte >> 4], DIGITS[byte & 15]};
  return text;
}

std::string base64_encode(std::string_view bytes) {
  std::string text = STANDARD.encode_unpadded(bytes);
  while (text.size() % 4 != 0) text += '=';
  return text;
}

std::string base64url_encode(std::string_view bytes) {
  return URL_SAFE.encode_unpadded(bytes);
}

std::optional<std::string> base64_decode(std::string_view text) {
  return STANDARD.decode(text);
}

std::optional<std::string> base64url_decode(std::string_view text) {
  return URL_SAFE.decode(text);
}

std::string percent_encode(std::string_view text, std::string_view keep) {
  std::string encoded;
  for (const char& byte : text) {
    if (is_ascii_alphanumeric(byte) || contains("-._~", {&byte, 1}) || contains(keep, {&byte, 1})) {
      encoded += byte;
    } else {
      // Works byte by byte, so "é" in UTF-8 becomes "%C3%A9".
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(byte));
    }
  }
  return encoded;
}

std::string percent_decode(std::string_view text) {
  std::string bytes;
  while (!text.empty()) {
    // A "%" without two hex digits after it stays as it is, so "100%" comes back unchanged.
    const bool escape =
        text.size() >= 3 && text[0] == '%' && is_ascii_hex_digit(text[1]) && is_ascii_hex_digit(text[2]);
    bytes += escape ? static_cast<char>(hex_value(text[1]) << 4 | hex_value(text[2])) : text[0];
    text.remove_prefix(escape ? 3 : 1);
  }
  return bytes;
}

}  // namespace vemra

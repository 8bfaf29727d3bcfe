#include "net/url_host.h"

#include <arpa/inet.h>
#include <idn2.h>

#include <algorithm>
#include <array>
#include <memory>

#include "util/encoding.h"
#include "util/text.h"

namespace vemra {
namespace {

std::optional<std::string> normalise_ipv6(std::string_view text) {
  std::array<uint16_t, 8> groups{};
  if (text.find('\0') != text.npos || ::inet_pton(AF_INET6, std::string(text).c_str(), groups.data()) != 1) {
    return std::nullopt;
  }
  // Not inet_ntop, which writes some addresses with an IPv4 tail where a browser does not.
  std::string written = ":";
  for (const uint16_t group : groups) written += fmt::format("{:x}:", ntohs(group));
  for (std::string zeros = ":0:0:0:0:0:0:0:0:"; zeros != ":0:"; zeros.erase(0, 2)) {
    if (const size_t start = written.find(zeros); start != written.npos) {
      written.replace(start, zeros.size(), "::");
      break;
    }
  }
  if (!written.starts_with("::")) written.erase(0, 1);
  if (!written.ends_with("::")) written.pop_back();
  return "[" + written + "]";
}

std::optional<uint32_t> parse_ipv4_number(std::string_view text) {
  if (text == "0x") return 0;
  const int base = text.starts_with("0x") ? 16 : text.starts_with('0') ? 8 : 10;
  if (base == 16) text.remove_prefix(2);
  uint32_t value = 0;
  const auto [end, failure] = std::from_chars(text.begin(), text.end(), value, base);
  if (failure != std::errc() || end != text.end()) return std::nullopt;
  return value;
}

bool is_numeric_label(std::string_view label) {
  if (const auto digits = strip_prefix(label, "0x")) return std::ranges::all_of(*digits, is_ascii_hex_digit);
  return !label.empty() && std::ranges::all_of(label, is_ascii_digit);
}

// The last number fills all the bytes that the others leave, so "127.1" is 127.0.0.1.
std::optional<std::string> normalise_ipv4(const std::vector<std::string_view>& labels) {
  if (labels.size() > 4) return std::nullopt;
  uint64_t address = 0;
  for (size_t index = 0; index < labels.size(); ++index) {
    const size_t bits = index + 1 == labels.size() ? 32 - 8 * index : 8;
    const auto number = parse_ipv4_number(labels[index]);
    if (!number || uint64_t{*number} >> bits) return std::nullopt;
    address = address << bits | *number;
  }
  return fmt::format("{}.{}.{}.{}", address >> 24, address >> 16 & 255, address >> 8 & 255, address & 255);
}

std::optional<std::string> to_ascii_name(const std::string& name) {
  if (std::ranges::none_of(name, [](unsigned char c) { return c >= 0x80; })) return to_ascii_lower(name);
  if (name.find('\0') != name.npos) return std::nullopt;
  char* converted = nullptr;
  const int status = ::idn2_to_ascii_8z(name.c_str(), &converted, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
  const std::unique_ptr<char, void (*)(void*)> owner(converted, ::idn2_free);
  if (status != IDN2_OK) return std::nullopt;
  return converted;
}

// A label that begins with "xn--" must be exactly what a valid name of its own is written as. Punycode that does not
// decode, or decodes to a name that is written otherwise, is refused by the browser or read as another name.
bool is_written_as_its_name(std::string_view label) {
  if (!label.starts_with("xn--")) return true;
  char* decoded = nullptr;
  const int status = ::idn2_to_unicode_8z8z(std::string(label).c_str(), &decoded, 0);
  const std::unique_ptr<char, void (*)(void*)> owner(decoded, ::idn2_free);
  return status == IDN2_OK && to_ascii_name(decoded) == label;
}

bool is_name_character(char c) {
  return is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_';
}

}  // namespace

std::optional<std::string> normalise_host(std::string_view text) {
  if (text.starts_with('[') && text.ends_with(']')) return normalise_ipv6(text.substr(1, text.size() - 2));

  const auto name = to_ascii_name(percent_decode(text));
  if (!name || name->empty() || !std::ranges::all_of(*name, is_name_character)) return std::nullopt;
  const auto labels = split(strip_suffix(*name, ".").value_or(*name), ".");
  if (is_numeric_label(labels.back())) return normalise_ipv4(labels);
  if (!std::ranges::all_of(labels, is_written_as_its_name)) return std::nullopt;
  return name;
}

}  // namespace vemra

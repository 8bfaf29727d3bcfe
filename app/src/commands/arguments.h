#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.h"

namespace vemra {

// The arguments of one call from the page. Reading one that is missing or has another type fails the call with
// "invalid args `KEY` for command `NAME`: …", so a command reads them all, in their declared order, before it acts.
class Arguments {
 public:
  Arguments(std::string command, Json values) : command_(std::move(command)), values_(std::move(values)) {}

  std::string string(std::string_view key) const;
  bool boolean(std::string_view key) const;
  uint64_t unsigned_integer(std::string_view key) const;

  // For these, a missing key and null both mean absent.
  std::optional<std::string> optional_string(std::string_view key) const;
  std::optional<bool> optional_boolean(std::string_view key) const;
  std::optional<std::vector<std::string>> optional_strings(std::string_view key) const;

 private:
  template <typename Convert>
  auto required(std::string_view key, std::string_view expected, Convert convert) const;
  bool is_absent(std::string_view key) const { return member(values_, key).is_null(); }

  std::string command_;
  Json values_;
};

}  // namespace vemra

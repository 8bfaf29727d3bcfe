#pragma once

#include <cstdint>
#include <string>

#include "util/json.h"

namespace vemra::browser_script {

// Only an active script runs. A stale one gave way to a built-in tool that works; a quarantined one is broken.
enum class OverrideStatus { Active, Stale, Quarantined };

// One version of a script that replaces a built-in tool, and its state.
struct ActiveOverride {
  static constexpr uint32_t ACTIVATION_FORMAT = 2;
  static constexpr uint32_t TRANSITION_FORMAT = 3;

  uint32_t version = ACTIVATION_FORMAT;
  std::string site;
  std::string tool;
  // "versions/NAME.js", in the tool's directory.
  std::string script;
  std::string sha256;
  // The version of the program that saved it.
  std::string source_version;
  std::string created_at;
  std::string source_url;
  uint64_t timeout_ms = 0;
  std::string validated_with_version;
  uint32_t tool_contract_version = 1;
  uint32_t tool_impl_revision = 0;
  std::string last_validated_at;
  std::string status_changed_at;
  OverrideStatus status = OverrideStatus::Active;
  std::string status_reason;
};

OrderedJson encode_record(const ActiveOverride& record);
// Fills in what older records lack.
ActiveOverride decode_record(std::string_view text);
// What the model is told about an override that is in force.
Json describe_override(const ActiveOverride& record, const std::string& script_path);

}  // namespace vemra::browser_script

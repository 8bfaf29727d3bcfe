/*
 * Hashes a tool's name together with the JSON text of its input, so that equal calls can be
 * recognised without comparing inputs.
 */
#include "agent/tool/signature.h"

#include <fmt/format.h>

#include "util/digest.h"

namespace vemra {

std::string tool_call_signature(std::string_view tool_name, const Json& input) {
  // Keeps 12 of the 32 digits of an MD5 hash.
  return md5_hex(fmt::format("{}::{}", tool_name, to_json_text(input))).substr(0, 12);
}

std::string recovery_operation_signature(std::string_view tool_name, const Json& input) {
  return sha256_hex(fmt::format("{}{}{}", tool_name, '\0', to_json_text(input)));
}

}  // namespace vemra

#include "sites/browser_script/overrides/record.h"

#include <algorithm>
#include <limits>

#include "util/error.h"
#include "util/json_fields.h"
#include "util/repeated_keys.h"

namespace vemra::browser_script {
namespace {

constexpr std::string_view STATUS_NAMES[] = {"active", "stale", "quarantined"};

std::string_view name_of(OverrideStatus status) {
  return STATUS_NAMES[static_cast<size_t>(status)];
}

OverrideStatus status_named(std::string_view name) {
  const auto* found = std::ranges::find(STATUS_NAMES, name);
  if (found == std::end(STATUS_NAMES)) throw Error("unknown status `{}`", name);
  return static_cast<OverrideStatus>(found - STATUS_NAMES);
}

template <typename Number>
Number read_number(const Json& stored, std::string_view key, std::optional<Number> fallback = std::nullopt) {
  if (fallback && !stored.contains(key)) return *fallback;
  const int64_t number = required_integer(stored, key);
  if (!std::in_range<Number>(number)) throw Error("field `{}` is out of range", key);
  return static_cast<Number>(number);
}

std::string text_or(const Json& stored, std::string_view key, const std::string& fallback) {
  const std::string text = optional_text(stored, key).value_or("");
  return text.empty() ? fallback : text;
}

}  // namespace

OrderedJson encode_record(const ActiveOverride& record) {
  return {{"version", record.version},
          {"site", record.site},
          {"tool", record.tool},
          {"script", record.script},
          {"sha256", record.sha256},
          {"source_version", record.source_version},
          {"created_at", record.created_at},
          {"source_url", record.source_url},
          {"timeout_ms", record.timeout_ms},
          {"validated_with_version", record.validated_with_version},
          {"tool_contract_version", record.tool_contract_version},
          {"tool_impl_revision", record.tool_impl_revision},
          {"last_validated_at", record.last_validated_at},
          {"status_changed_at", record.status_changed_at},
          {"status", name_of(record.status)},
          {"status_reason", record.status_reason}};
}

ActiveOverride decode_record(std::string_view text) {
  const Json stored = parse_json(text);
  refuse_repeated_keys(text, [](KeyPath path) { return path.size() == 1; });
  const std::string& source_version = required_text(stored, "source_version");
  const std::string& created_at = required_text(stored, "created_at");
  return {.version = read_number<uint32_t>(stored, "version"),
          .site = required_text(stored, "site"),
          .tool = required_text(stored, "tool"),
          .script = required_text(stored, "script"),
          .sha256 = required_text(stored, "sha256"),
          .source_version = source_version,
          .created_at = created_at,
          .source_url = required_text(stored, "source_url"),
          .timeout_ms = read_number<uint64_t>(stored, "timeout_ms"),
          .validated_with_version = text_or(stored, "validated_with_version", source_version),
          .tool_contract_version = read_number<uint32_t>(stored, "tool_contract_version", 1),
          .tool_impl_revision = read_number<uint32_t>(stored, "tool_impl_revision", 0),
          .last_validated_at = text_or(stored, "last_validated_at", created_at),
          .status_changed_at = text_or(stored, "status_changed_at", created_at),
          .status = status_named(optional_text(stored, "status").value_or("active")),
          .status_reason = text_or(stored, "status_reason", "")};
}

Json describe_override(const ActiveOverride& record, const std::string& script_path) {
  Json description = encode_record(record);
  for (const char* key : {"version", "script", "sha256", "source_url", "timeout_ms", "status_reason"}) {
    description.erase(key);
  }
  description["active"] = true;
  description["path"] = script_path;
  return description;
}

}  // namespace vemra::browser_script

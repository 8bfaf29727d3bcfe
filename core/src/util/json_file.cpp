/*
 * Joins the file helpers to the JSON helpers: text is read whole before it is parsed, and printed
 * whole before it is written.
 */
#include "util/json_file.h"

#include "util/error.h"

namespace vemra {

Json read_json_file(const Path& path) {
  const std::string text = read_file(path);
  // The read stays outside with_context, so its failure is not reported as a parse failure.
  return with_context(fmt::format("failed to parse {}", path), [&] { return parse_json(text); });
}

std::optional<Json> try_read_json_file(const Path& path) {
  try {
    return try_parse_json(read_file(path));
  } catch (const SystemError&) {
    return std::nullopt;
  }
}

std::optional<Json> read_json_or_keep_aside(const Path& path, const std::function<bool(const Json&)>& has_right_shape) {
  const auto text = read_file_if_exists(path);
  if (!text) return std::nullopt;
  if (auto value = try_parse_json(*text); value && has_right_shape(*value)) return value;
  // If the rename fails this throws, so the caller does not go on to overwrite the damaged file.
  keep_aside(path);
  return std::nullopt;
}

void write_json_atomic(const Path& path, const Json& value, WriteOptions options) {
  write_file(path, to_pretty_json(value), options);
}

void write_json_atomic(const Path& path, const OrderedJson& value, WriteOptions options) {
  write_file(path, to_pretty_json(value), options);
}

}  // namespace vemra

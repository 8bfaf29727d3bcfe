#pragma once

#include <functional>
#include <optional>

#include "util/files.h"
#include "util/json.h"

namespace vemra {

// Fails with "failed to read PATH: …" or "failed to parse PATH: …".
Json read_json_file(const Path& path);
// Empty when the file is missing, unreadable or not JSON. Not for a file that is then written again.
std::optional<Json> try_read_json_file(const Path& path);

// For a stored file that will be written again. Empty when the file is missing, or when it does not parse or fails
// `has_right_shape` and so was kept aside. A file that cannot be read is an error.
std::optional<Json> read_json_or_keep_aside(const Path& path, const std::function<bool(const Json&)>& has_right_shape);

// Writes indented JSON atomically.
void write_json_atomic(const Path& path, const Json& value, WriteOptions options = {});
void write_json_atomic(const Path& path, const OrderedJson& value, WriteOptions options = {});

}  // namespace vemra

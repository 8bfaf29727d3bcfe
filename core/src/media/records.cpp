/*
 * Sets and erases keys of JSON records, leaving other kinds of JSON as they are, and prepares text
 * for them.
 */
#include "media/records.h"

#include "util/text.h"

namespace vemra {

void insert_value(Json& record, std::string_view key, Json value) {
  if (record.is_object()) record[key] = std::move(value);
}

// A file name may hold bytes that are not UTF-8, which JSON text cannot carry.
void insert_path(Json& record, std::string_view key, const Path& path) {
  insert_value(record, key, repair_utf8(path.native()));
}

void remove_value(Json& record, std::string_view key) {
  if (record.is_object()) record.erase(key);
}

std::string shorten(std::string_view text, size_t limit) {
  return truncate_chars(trim(text), limit, "... [truncated]");
}

}  // namespace vemra

// Media work never fails its caller: each outcome becomes a key of the post's record.
#pragma once

#include <string>
#include <string_view>

#include "util/json.h"
#include "util/path.h"

namespace vemra {

// These three do nothing to a record that is not an object.
void insert_value(Json& record, std::string_view key, Json value);
void insert_path(Json& record, std::string_view key, const Path& path);
void remove_value(Json& record, std::string_view key);

// Runs `work`, stores the text of its failure under `error_key`, and answers whether it succeeded. Cancellation passes.
template <typename Work>
bool record_failure(Json& record, std::string_view error_key, Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& failure) {
    insert_value(record, error_key, failure.what());
    return false;
  }
}

// The trimmed text, cut to `limit` chars and then ending in "... [truncated]".
std::string shorten(std::string_view text, size_t limit);

}  // namespace vemra

// The preview of a link, in the form of a post record. Each has a folder of the cache to itself.
#pragma once

#include <optional>

#include "sites/common/github_link.h"
#include "util/json.h"
#include "util/path.h"

namespace vemra::github {

// Asks GitHub, and keeps its answers in the folder. Pictures are only listed. A README that cannot be had is no
// failure: the record says why, and keeps that of the stored record.
Json build_record(const PreviewTarget& target, const Path& entry_dir);

// Empty unless there is one and it is sound. Nothing in the cache is the user's, so a damaged one is simply replaced.
std::optional<Json> load_record(const Path& entry_dir);
void save_record(const Path& entry_dir, const Json& record);

}  // namespace vemra::github

#pragma once

#include <functional>
#include <vector>

#include "util/path.h"

namespace vemra::test {

// Every JSON and JSON Lines file below `root` parses, and none was kept aside as damaged. The browser's own files are
// not ours to check.
void expect_stored_files_parse(const Path& root);

// The regular files below `folder`, none if it is missing. A running program may add, rename and remove files and
// folders there meanwhile: what goes during the listing is left out. The folders that `passed_over` picks are not
// entered.
std::vector<Path> files_under(const Path& folder, const std::function<bool(const Path&)>& passed_over = {});
// What a download that has not finished leaves in the run's media folders and those of its calls: a video's ".part",
// or a temporary of a file that is written whole.
std::vector<Path> partial_media_files(const Path& run_dir);
// Whether a download there has written some of its bytes and not yet the last.
bool is_midway_through_a_download(const Path& run_dir);

}  // namespace vemra::test

#include "support/stored_files.h"

#include <algorithm>

#include "support/expectations.h"
#include "util/files.h"
#include "util/json.h"
#include "util/text.h"

namespace vemra::test {

void expect_stored_files_parse(const Path& root) {
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
    const Path& path = entry->path();
    EXPECT_THAT(path.filename().native(), Not(HasSubstr(".damaged-"))) << "a stored file did not parse";
    // The web view writes and removes its folders while the program runs.
    if (path.filename() == "webview" && entry->is_directory()) entry.disable_recursion_pending();
    const bool is_json = path.extension() == ".json", is_json_lines = path.extension() == ".jsonl";
    if (!entry->is_regular_file() || !(is_json || is_json_lines)) continue;
    // A running program may remove a file, such as a deleted task's, between the listing and the reading.
    const std::optional<std::string> text = read_file_if_exists(path);
    if (!text) continue;
    if (is_json) {
      EXPECT_NO_THROW(parse_json(*text)) << path;
    } else {
      for (const std::string_view line : split_lines(*text)) {
        if (!line.empty()) {
          EXPECT_NO_THROW(parse_json(line)) << path << ": " << line;
        }
      }
    }
  }
}

std::vector<Path> files_under(const Path& folder) {
  std::vector<Path> found;
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) found.push_back(entry.path());
  return found;
}

std::vector<Path> partial_media_files(const Path& run_dir) {
  std::vector<Path> partial;
  for (const Path& file : files_under(run_dir)) {
    const Path within = file.lexically_relative(run_dir);
    const bool in_media = std::ranges::find(within, Path("site_media")) != within.end();
    if (in_media && (file.extension() == ".part" || file.extension() == ".tmp")) partial.push_back(file);
  }
  return partial;
}

bool is_midway_through_a_download(const Path& run_dir) {
  return std::ranges::any_of(partial_media_files(run_dir), [](const Path& file) {
    std::error_code gone;
    return fs::file_size(file, gone) > 0 && !gone;
  });
}

}  // namespace vemra::test

#include "support/stored_files.h"

#include <algorithm>
#include <functional>

#include "support/expectations.h"
#include "util/files.h"
#include "util/json.h"
#include "util/text.h"

namespace vemra::test {

void expect_stored_files_parse(const Path& root) {
  // The web view writes and removes its folders while the program runs.
  const auto is_web_view = [](const Path& folder) { return folder.filename() == "webview"; };
  for (const Path& path : files_under(root, is_web_view)) {
    EXPECT_THAT(path.filename().native(), Not(HasSubstr(".damaged-"))) << "a stored file did not parse";
    const bool is_json = path.extension() == ".json", is_json_lines = path.extension() == ".jsonl";
    if (!(is_json || is_json_lines)) continue;
    // A running program may remove a file or a folder, such as a deleted task's, between the listing and the reading.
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

namespace {

// A folder that goes while it is listed gives what was read of it, and one that went before gives nothing.
void add_files_under(const Path& folder, const std::function<bool(const Path&)>& passed_over,
                     std::vector<Path>& found) {
  std::error_code gone;
  for (auto entry = fs::directory_iterator(folder, gone); !gone && entry != fs::directory_iterator();
       entry.increment(gone)) {
    std::error_code unread;
    if (entry->is_directory(unread) && !entry->is_symlink(unread)) {
      if (!passed_over || !passed_over(entry->path())) add_files_under(entry->path(), passed_over, found);
    } else if (entry->is_regular_file(unread)) {
      found.push_back(entry->path());
    }
  }
}

}  // namespace

std::vector<Path> files_under(const Path& folder, const std::function<bool(const Path&)>& passed_over) {
  std::vector<Path> found;
  add_files_under(folder, passed_over, found);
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

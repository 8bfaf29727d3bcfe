#include "sites/common/archive/interrupted_downloads.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "agent/notes/note_archive.h"
#include "media/background.h"
#include "sites/common/archive/media_items.h"
#include "sites/common/archive/video_file.h"
#include "util/files.h"
#include "util/log.h"

namespace vemra {
namespace {

bool reads_as_loading(const Json& item) {
  return std::ranges::any_of(DOWNLOAD_MARKS,
                             [&](const DownloadMark& mark) { return text_at(item, mark.state) == "loading"; });
}

void mark_loading_items_failed(Json& record) {
  if (array_at(record, "media").empty()) return;
  for (Json& item : record["media"]) {
    for (const auto& [state, error] : DOWNLOAD_MARKS) {
      if (text_at(item, state) != "loading") continue;
      item[state] = "failed";
      item[error] = INTERRUPTED_DOWNLOAD;
    }
  }
}

bool is_partial_download(const Path& file) {
  return file.native().ends_with(PARTIAL_VIDEO_SUFFIX) || is_atomic_file_temporary(file);
}

// The run's own `site_media`, and those of its calls.
bool is_in_media_folder(const Path& file, const Path& run_dir) {
  const Path within = file.lexically_relative(run_dir);
  return std::ranges::find(within, Path("site_media")) != within.end();
}

void remove_partial_downloads(const Path& run_dir) {
  if (!fs::is_directory(run_dir)) return;
  for (const auto& entry : fs::recursive_directory_iterator(run_dir, fs::directory_options::skip_permission_denied)) {
    const Path& file = entry.path();
    if (entry.is_regular_file() && is_partial_download(file) && is_in_media_folder(file, run_dir)) fs::remove(file);
  }
}

// Whether the archive is as it should be.
bool settle(const Path& run_dir) {
  std::vector<std::string> interrupted;
  for (const Json& record : load_notes(run_dir)) {
    if (std::ranges::any_of(array_at(record, "media"), reads_as_loading))
      interrupted.push_back(text_at(record, "note_id"));
  }
  // The partial files go first, so that the marks are still there for the next start if this is cut short too. Not
  // every download has a mark: an article's avatar has none.
  remove_partial_downloads(run_dir);
  if (interrupted.empty()) return true;
  return NoteArchive(run_dir).edit([&](NoteRecords& notes) {
    for (const std::string& note_id : interrupted) {
      if (Json* record = notes.find(note_id)) mark_loading_items_failed(*record);
    }
  });
}

}  // namespace

void settle_interrupted_downloads(const Path& run_dir) {
  static std::mutex mutex;
  static std::set<Path> settled;
  const Path run = run_dir.lexically_normal();
  const std::lock_guard lock(mutex);
  if (settled.contains(run) || began_background_media_in(run)) return;

  bool done = false;
  log_failure(fmt::format("failed to settle the downloads left unfinished in {}", run), [&] { done = settle(run); });
  if (done) settled.insert(run);
}

}  // namespace vemra

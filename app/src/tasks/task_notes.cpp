/*
 * Collects the posts of a task's runs into one array, keyed by "note_id". The first record of a
 * post fixes its place, and later ones are merged into it. Media paths are made absolute while the
 * run they belong to is still known, and duplicate media are removed once the merging is over.
 */
#include "tasks/task_notes.h"

#include <unordered_map>

#include "agent/notes/note_archive.h"
#include "sites/common/archive/interrupted_downloads.h"
#include "sites/common/archive/merge.h"
#include "tasks/conversation_run_dirs.h"
#include "util/text.h"

namespace vemra {
namespace {

bool is_relative_file(const std::string& source) {
  return !is_blank(source) && !source.starts_with('/') && !source.starts_with("data:") && !contains(source, "://");
}

// A record names its files either from the run directory or from its own `media_dir`.
Path locate(const std::string& source, const Path& run_dir, const std::string& media_dir) {
  std::error_code counts_as_missing;
  // The error code keeps a failed check from throwing. The path under media_dir is returned
  // without a check of its own.
  return fs::exists(run_dir / source, counts_as_missing) ? run_dir / source : run_dir / media_dir / source;
}

void make_media_absolute(Json& note, const Path& run_dir) {
  if (!member(note, "media").is_array()) return;
  for (Json& item : note["media"]) {
    for (const char* key : {"src", "poster"}) {
      if (is_relative_file(text_at(item, key)))
        item[key] = locate(text_at(item, key), run_dir, text_at(note, "media_dir")).native();
    }
  }
}

}  // namespace

Json task_notes(const AgentTaskSnapshot& task) {
  Json notes = Json::array();
  std::unordered_map<std::string, size_t> positions;
  for (const TaskRunDir& run : conversation_run_dirs(task)) {
    settle_interrupted_downloads(run.dir);
    for (Json& note : load_notes(run.dir)) {
      if (text_at(note, "note_id").empty()) continue;
      make_media_absolute(note, run.dir);
      // The array's size before the append is the index the new note will get. Indexes stay valid
      // when the array grows, as pointers to its elements would not.
      const auto [known, is_new] = positions.try_emplace(text_at(note, "note_id"), notes.size());
      if (is_new) {
        notes.push_back(std::move(note));
      } else {
        merge_post_record(notes[known->second], note);
      }
    }
  }
  for (Json& note : notes) deduplicate_post_media(note);
  return notes;
}

}  // namespace vemra

// A run's `notes.json`: an array with one record for each post that its tools read.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/json.h"
#include "util/path.h"

namespace vemra {

// The stored records. A missing or damaged file gives none.
Json::array_t load_notes(const Path& run_dir);

// The records by note id, in the order of their first recording.
class NoteRecords {
 public:
  // Null for an unknown id. The pointer lasts until the next `put`.
  Json* find(const std::string& note_id);
  // Adds or replaces a record. One with an empty id is dropped.
  void put(const std::string& note_id, Json record);

 private:
  friend class NoteArchive;

  const Json* look_up(const std::string& note_id) const;
  // The file's text. Only the records that may have changed since the last call are printed again.
  std::string text();

  Json records_ = Json::array();
  std::unordered_map<std::string, size_t> positions_;
  // Each record as the file last held it, indented for its place there; empty where it may have changed since.
  std::vector<std::string> printed_;
};

// Every change is on the disk when it returns. A write that fails is logged, and its change goes out with the next one.
// Changes run under the archive's lock, so they must neither wait nor call the archive.
class NoteArchive {
 public:
  explicit NoteArchive(const Path& run_dir);

  void record_note(const std::string& note_id, Json record);
  // Whether the note was found and the archive written.
  bool update_recorded_note(const std::string& note_id, const std::function<void(Json& record)>& change);
  // Any number of changes for the price of one write. Answers whether the archive was written.
  bool edit(const std::function<void(NoteRecords&)>& changes);

  // A copy of the record, or null.
  Json recorded_note(const std::string& note_id);

 private:
  void write();

  const Path path_;
  std::mutex mutex_;
  NoteRecords notes_;
  // The file could not be loaded, and must be kept aside before the first write.
  bool damaged_ = false;
};

}  // namespace vemra

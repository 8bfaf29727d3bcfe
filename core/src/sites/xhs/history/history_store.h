#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sites/xhs/history/history_entry.h"

namespace vemra::xhs {

// By note id. Entries never change once they are in it, so a copy is cheap.
using HistorySnapshot = std::map<std::string, std::shared_ptr<const HistoryEntry>, std::less<>>;

// Every note that the agent has read, across runs and tasks. Any thread may use it, and nothing here fails: a change
// that could not be saved stays in memory and goes out with the next. Ids are trimmed.
class XhsHistoryStore {
 public:
  // "xhs/history.json" in the data folder.
  static Path default_path();
  // The one store of that file in this process, so that tasks never undo each other's changes. It lives until exit.
  static XhsHistoryStore& open_default();

  // A file that does not parse is kept aside.
  explicit XhsHistoryStore(Path file);

  std::optional<HistoryEntry> get(std::string_view note_id) const;
  bool has_cached_entity(std::string_view note_id) const;
  bool is_satisfied_by(std::string_view note_id, const ReadRequest& request) const;
  HistorySnapshot snapshot() const;
  void annotate_cards(Json& cards) const;

  // Takes the JSON of a note, perhaps with `top_comments`. One without an id is ignored.
  void record(const Json& entity, std::string_view level, bool include_media);
  // Forgets the media files in directories that are being deleted, and answers how many notes had any.
  size_t scrub_media_under(std::span<const Path> directories);

 private:
  void load();
  std::shared_ptr<const HistoryEntry> find(std::string_view note_id) const;
  void put(std::string note_id, HistoryEntry entry);
  void save();

  const Path file_;
  // Held through a whole change and its saving, so that the file never goes back to an older state.
  std::mutex changing_;
  // One that could not be read is not replaced, but kept aside.
  bool file_was_read_ = false;
  // The entries as they stand in the file. Printing thousands of them anew for every note would slow a scan down.
  std::map<std::string, std::string> printed_;
  // Held only for a moment, so that readers never wait for the disk.
  mutable std::mutex reading_;
  HistorySnapshot entries_;
};

// Gives each card of a known note `already_analyzed`, `history_level` and `history_include_media`.
void annotate_cards_from(const HistorySnapshot& history, Json& cards);

}  // namespace vemra::xhs

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/json.h"
#include "util/path.h"

namespace vemra::xhs {

// What a caller wants to have of a note.
struct ReadRequest {
  // "card", "lite" or "deep"
  std::string level;
  bool include_media = false;
  bool download_media = false;
  bool ocr = false;
  bool transcribe_audio = false;
  // Replies count.
  int64_t comments = 0;
};

// All that earlier reads of one note have left.
struct HistoryEntry {
  std::string note_id;
  std::string title;
  std::string author;
  std::string url;
  // The deepest so far.
  std::string level;
  bool include_media = false;
  // These four describe `entity`.
  bool downloaded = false;
  bool ocr = false;
  bool transcribed = false;
  uint32_t comments_loaded = 0;
  // The largest count that the note's page has shown.
  uint32_t comments_total = 0;
  uint32_t analysis_count = 0;
  std::string first_seen_at;
  std::string last_seen_at;
  // The latest read without its errors, completed by what only earlier ones had.
  std::optional<Json> entity;

  // A download counts only while its files are still there.
  bool satisfies(const ReadRequest& request) const;
  void add_read(Json read_entity, std::string_view read_level, bool read_included_media);
  // Answers whether any path was removed.
  bool forget_media_under(std::span<const Path> directories);
};

// In the order of the members.
OrderedJson stored_form(const HistoryEntry& entry);
HistoryEntry parse_history_entry(Json stored);

}  // namespace vemra::xhs

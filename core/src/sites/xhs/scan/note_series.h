#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sites/xhs/entities/card.h"
#include "sites/xhs/scan/note_work.h"
#include "sites/xhs/scan/scan.h"

namespace vemra::xhs {

// The notes of one scan, read one after another in its tab, with their progress reports and the work beside them.
class NoteSeries {
 public:
  // `expected` is the total that progress reports name.
  NoteSeries(Scan& scan, size_t expected) : scan_(scan), progress_(scan.call.context, expected) {}

  // Reads the note and closes it again, and gives the outcome of the closing.
  Json read_card(const XhsNoteCard& card);
  void read_direct(const DirectNoteRef& reference);

  const std::vector<ScannedNote>& notes() const { return notes_; }
  // What the site stopped the latest note with. No further note should be asked for after one.
  std::optional<std::string> blocker() const;
  int64_t elapsed_ms() const { return progress_.elapsed_ms(); }

  // Waits for the work on the notes, starts the background videos, writes the statistics and gives the items.
  Json::array_t finish();

 private:
  NoteLabel read(const std::string& note_id, std::string_view title, const std::function<ScannedNote()>& read_note);
  void complete(const NoteLabel& label);

  Scan& scan_;
  ScanProgress progress_;
  std::vector<ScannedNote> notes_;
  NoteWork work_{scan_.media, progress_};
};

}  // namespace vemra::xhs

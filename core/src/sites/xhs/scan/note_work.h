// The slow work on notes that have been read. It runs beside the scan, so that the tab never waits for it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "async/semaphore.h"
#include "async/task.h"
#include "media/processor.h"
#include "sites/common/scan_progress.h"
#include "sites/xhs/scan/statistics.h"

namespace vemra::xhs {

// Each task works on a copy of its note, which only a join writes back. Destroying this cancels what is unfinished.
class NoteWork {
 public:
  using Changed = std::function<void(const Json& item)>;

  // `media` must be there if any work is started.
  NoteWork(const std::optional<MediaProcessor>& media, ScanProgress& progress) : media_(media), progress_(progress) {}

  // Reads the note's downloaded pictures and poster. A note that has none counts as done at once.
  void spawn_note_ocr(const Json& item, const NoteLabel& note);
  // Does nothing unless the note has a downloaded video that lacks a transcript.
  void spawn_note_transcribe(const Json& item, const NoteLabel& note);

  // Both wait for their tasks in the order of the notes, and pass each note that changed to `changed`.
  void join_note_ocr(std::span<ScannedNote> notes, const Changed& changed);
  void join_note_transcribe(std::span<ScannedNote> notes, const Changed& changed);

 private:
  // What a finished task has to add to its note.
  using Update = std::function<void(ScannedNote&)>;
  using Tasks = std::vector<std::pair<size_t, Task<Update>>>;

  Update recognise(Json entity, const NoteLabel& note);
  Update transcribe(Json video);
  static void join(Tasks tasks, std::span<ScannedNote> notes, const Changed& changed);

  const std::optional<MediaProcessor>& media_;
  ScanProgress& progress_;
  Semaphore ocr_permits_{1};
  Semaphore transcribe_permits_{2};
  Tasks ocr_tasks_;
  Tasks transcribe_tasks_;
};

}  // namespace vemra::xhs

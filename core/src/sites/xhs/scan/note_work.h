// The slow work on notes that have been read. It runs beside the scan, so that the tab never waits for it.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agent/tool/context.h"
#include "async/semaphore.h"
#include "async/task.h"
#include "media/processor.h"
#include "sites/xhs/scan/statistics.h"

namespace vemra::xhs {

// A note as progress reports name it.
struct NoteLabel {
  // Its place in the scan, from 0.
  size_t index = 0;
  std::optional<std::string> title;
};

// The clock and the progress reports of one scan. Any thread may use it.
class ScanProgress {
 public:
  ScanProgress(const ToolContext& context, size_t total) : context_(context), total_(total) {}

  int64_t elapsed_ms() const { return millis_since(started_); }

  void reading_started(const NoteLabel& note) const;
  void reading_completed(const NoteLabel& note) const;
  void ocr_started(const NoteLabel& note) const;
  void ocr_completed(const NoteLabel& note);
  void finished(ToolProgressPhase phase, size_t notes) const;

 private:
  void report(ToolProgressPhase phase, ToolProgressStatus status, size_t current, const NoteLabel& note) const;

  const ToolContext& context_;
  const size_t total_;
  const Instant started_ = Clock::now();
  std::atomic<size_t> ocr_done_ = 0;
};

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

#include "sites/common/scan_progress.h"

namespace vemra {

using enum ToolProgressPhase;
using enum ToolProgressStatus;

void ScanProgress::reading_started(const NoteLabel& note) const {
  report(Reading, ItemStarted, note.index, note);
}

void ScanProgress::reading_completed(const NoteLabel& note) const {
  report(Reading, ItemCompleted, note.index + 1, note);
}

void ScanProgress::ocr_started(const NoteLabel& note) const {
  report(Ocr, ItemStarted, ocr_done_, note);
}

void ScanProgress::ocr_completed(const NoteLabel& note) {
  report(Ocr, ItemCompleted, ++ocr_done_, note);
}

void ScanProgress::finished(ToolProgressPhase phase, size_t notes) const {
  context_.report_progress({phase, Finished, notes, notes});
}

void ScanProgress::report(ToolProgressPhase phase, ToolProgressStatus status, size_t current,
                          const NoteLabel& note) const {
  context_.report_progress({phase, status, current, total_, note.index + 1, note.title});
}

}  // namespace vemra

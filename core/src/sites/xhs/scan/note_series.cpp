/*
 * Reads notes one at a time into `notes_` and starts OCR and transcription for each as the options
 * ask. A note's label carries its position in `notes_`, by which the finished work finds its note
 * again, so the vector must only grow until finish. That call comes last, since it moves the items
 * out.
 */
#include "sites/xhs/scan/note_series.h"

#include "sites/xhs/page/blockers.h"
#include "sites/xhs/scan/note_reads.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr Duration CLOSE_WAIT = 600ms;

// A failed closing becomes a result, so that it does not cost the note that was just read.
Json try_to_close(XhsPageRuntime& runtime) {
  try {
    return close_note(runtime, CLOSE_WAIT);
  } catch (const std::exception& failure) {
    return {{"ok", false}, {"strategy", "close_error"}, {"error", failure.what()}};
  }
}

}  // namespace

Json NoteSeries::read_card(const XhsNoteCard& card) {
  const NoteLabel label = read(card.note_id, card.title, [&] { return scan_card_note(scan_, card); });
  const Instant closing = Clock::now();
  Json closed = try_to_close(scan_.runtime);
  notes_.back().timing.close_ms = millis_since(closing);
  // Completed only after the closing, so the handling time includes it.
  complete(label);
  return closed;
}

void NoteSeries::read_direct(const DirectNoteRef& reference) {
  complete(
      read(reference.note_id, reference.note_id, [&] { return scan_direct_note(scan_, reference, notes_.size()); }));
}

std::optional<std::string> NoteSeries::blocker() const {
  return notes_.empty() ? std::nullopt : recovery_blocker(notes_.back().item);
}

Json::array_t NoteSeries::finish() {
  progress_.finished(ToolProgressPhase::Reading, notes_.size());
  // Taken before the joins, so that waiting for OCR and transcription does not count as browsing.
  const int64_t browse_ms = elapsed_ms();

  // OCR must be joined first: its update can replace the whole `video` object, and would wipe out
  // a transcript already written there.
  work_.join_note_ocr(notes_, [this](const Json& item) { scan_.remember(item); });
  work_.join_note_transcribe(notes_, [this](const Json& item) { scan_.keep(item); });
  for (ScannedNote& note : notes_) scan_.start_background_video(note.item);
  write_scan_perf(scan_.call.context, notes_, browse_ms);
  if (scan_.options.ocr) progress_.finished(ToolProgressPhase::Ocr, notes_.size());

  Json::array_t items;
  for (ScannedNote& note : notes_) items.push_back(std::move(note.item));
  return items;
}

NoteLabel NoteSeries::read(const std::string& note_id, std::string_view title,
                           const std::function<ScannedNote()>& read_note) {
  // The size before the note is added is the index that it will get.
  const NoteLabel label{notes_.size(), non_blank(title)};
  scan_.call.context.processed_notes().add_search_note_ids({note_id});
  progress_.reading_started(label);

  const int64_t started_ms = elapsed_ms();
  ScannedNote& note = notes_.emplace_back(read_note());
  note.timing.handling.started_ms = started_ms;
  if (scan_.options.ocr) work_.spawn_note_ocr(note.item, label);
  if (scan_.options.transcribe_audio) work_.spawn_note_transcribe(note.item, label);
  return label;
}

void NoteSeries::complete(const NoteLabel& label) {
  progress_.reading_completed(label);
  notes_.back().timing.handling.finished_ms = elapsed_ms();
}

}  // namespace vemra::xhs

/*
 * Turns the timings of each note into a row, adds the rows up and writes both as `scan.json`; a
 * separate function appends events to `search.jsonl`. The totals are computed from the keys of
 * finished rows, so the rows come first. OCR and transcription can outlast the browsing, so each
 * is also measured as one span over the notes.
 */
#include "sites/xhs/scan/statistics.h"

#include <algorithm>

#include "media/ocr.h"
#include "util/time.h"

namespace vemra::xhs {
namespace {

constexpr std::string_view PHASES[] = {"open",       "extract",          "enrich",   "download",
                                       "ocr_inline", "transcribe_audio", "comments", "close"};

// Starts from the phases that the read measured and lays the scan's own figures over them, so the
// scan's value wins where both have a key. `ok` and the OCR and transcription times appear only
// for a note that has them.
Json note_row(const ScannedNote& note, size_t index) {
  const auto& [item, timing] = note;
  const Json& entity = member(item, "entity");
  Json row = timing.phases;
  row.update({{"idx", index},
              {"note_id", text_at(entity, "note_id")},
              {"images", array_at(entity, "images").size()},
              {"started_ms", timing.handling.started_ms},
              {"total_ms", timing.handling.length_ms()},
              {"close_ms", timing.close_ms}});
  if (item.contains("skipped")) row["cached"] = true;
  if (const auto ok = bool_at(item, "ok")) row["ok"] = *ok;
  if (const auto& ocr = timing.ocr) {
    row.update({{"ocr_started_ms", ocr->started_ms},
                {"ocr_finished_ms", ocr->finished_ms},
                {"ocr_wall_ms", ocr->length_ms()},
                {"predict_ms", timing.predict_ms}});
  }
  if (const auto& transcription = timing.transcription) {
    row.update({{"transcribe_started_ms", transcription->started_ms},
                {"transcribe_finished_ms", transcription->finished_ms},
                {"transcribe_audio_ms", transcription->length_ms()}});
  }
  return row;
}

// Empty when no row has the key.
std::optional<int64_t> sum_of(const Json::array_t& rows, std::string_view key) {
  std::optional<int64_t> sum;
  for (const Json& row : rows) {
    // A row without the key is passed over, not counted as zero.
    if (const auto value = integer_at(row, key)) sum = sum.value_or(0) + *value;
  }
  return sum;
}

// From the first start of that work on any note to its last end.
std::optional<WorkSpan> whole_span(std::span<const ScannedNote> notes, std::optional<WorkSpan> NoteTiming::*work) {
  std::optional<WorkSpan> whole;
  for (const ScannedNote& note : notes) {
    const auto& span = note.timing.*work;
    if (!span) continue;
    // The first span found serves as its own running result, so the minimum and maximum start from
    // real times. Spans of 100 to 300 and 250 to 700 give 100 to 700; idle time between notes is
    // included.
    const WorkSpan so_far = whole.value_or(*span);
    whole = {std::min(so_far.started_ms, span->started_ms), std::max(so_far.finished_ms, span->finished_ms)};
  }
  return whole;
}

Json row_totals(const Json::array_t& rows) {
  const auto is_cached = [](const Json& row) { return is_true_at(row, "cached"); };
  const auto was_retried = [](const Json& row) { return text_at(row, "open_strategy").starts_with("retry"); };
  Json totals = {{"notes", rows.size()},
                 {"notes_cached", std::ranges::count_if(rows, is_cached)},
                 {"notes_total_ms", sum_of(rows, "total_ms")},
                 {"images", sum_of(rows, "images")},
                 {"open_retries", std::ranges::count_if(rows, was_retried)}};
  for (const std::string_view phase : PHASES) {
    // For `open` this adds up `open_ms` and writes `open_total_ms`. A phase that no row has leaves
    // no key.
    if (const auto sum = sum_of(rows, fmt::format("{}_ms", phase))) totals[fmt::format("{}_total_ms", phase)] = *sum;
  }
  return totals;
}

}  // namespace

void write_scan_perf(const ToolContext& context, std::span<const ScannedNote> notes, int64_t browse_loop_ms) {
  if (notes.empty()) return;
  Json::array_t rows;
  // The row count before the push serves as the index, so rows are numbered from 0.
  for (const ScannedNote& note : notes) rows.push_back(note_row(note, rows.size()));

  Json file = {{"notes", rows}, {"summary", row_totals(rows)}};
  Json& summary = file["summary"];
  // How long the work ran past the browse loop, or 0 if it ended sooner or did not take place.
  // With a loop of 60000 ms, work that ends at 64000 has an overhang of 4000.
  const auto overhang = [&](const std::optional<WorkSpan>& work) {
    return work ? std::max<int64_t>(work->finished_ms - browse_loop_ms, 0) : 0;
  };
  const auto ocr = whole_span(notes, &NoteTiming::ocr);
  const auto transcription = whole_span(notes, &NoteTiming::transcription);
  summary["browse_loop_ms"] = browse_loop_ms;
  // The two overhangs cover the same stretch of time, so the larger is added and not their sum:
  // 60000 with overhangs of 4000 and 1500 gives 64000.
  summary["scan_total_ms"] = browse_loop_ms + std::max(overhang(ocr), overhang(transcription));
  if (transcription) summary["transcribe_overhang_ms"] = overhang(transcription);
  if (ocr) {
    summary.update({{"ocr_overhang_ms", overhang(ocr)},
                    {"ocr_wall_ms", ocr->length_ms()},
                    {"ocr_predict_total_ms", sum_of(rows, "predict_ms")}});
    file["ocr"] = ocr_diagnostics();
  }
  write_call_stats(context, "scan.json", file);
}

// Both keys are set after the caller's fields and replace fields of the same name.
void append_search_debug_event(const ToolContext& context, std::string_view event, Json fields) {
  fields["event"] = event;
  fields["recorded_at_ms"] = unix_millis();
  append_call_stats(context, "search.jsonl", fields);
}

}  // namespace vemra::xhs

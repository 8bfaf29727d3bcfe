/*
 * Turns a card or a direct reference into a ScannedNote whose item holds the outcome and the
 * entity. The card way asks the history first and touches the page only if the stored entry falls
 * short, while the direct way opens the note by id and token and checks that the page shows that
 * same id. Comments are loaded before the item is kept, so that what is kept includes them. Step
 * durations gather in the note's `timing.phases` as the read goes on.
 */
#include "sites/xhs/scan/note_reads.h"

#include "sites/xhs/page/blockers.h"
#include "sites/xhs/page/comments.h"
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/page/navigation.h"
#include "sites/xhs/scan/note_record.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr Duration CARD_READ_WAIT = 6s;
constexpr Duration DIRECT_READ_WAIT = 8s;
constexpr int64_t DIRECT_SETTLE_MS = 800;
constexpr Duration COMMENTS_WAIT = 30s;

// A step that throws leaves no duration behind, so callers catch inside the step, with
// result_or_failure, to have failed attempts timed too.
Json timed(Json& phases, std::string_view key, const std::function<Json()>& step) {
  const Instant start = Clock::now();
  Json result = step();
  phases.emplace(key, millis_since(start));
  return result;
}

// A note is worth having without its comments.
void load_top_comments(const Scan& scan, ScannedNote& note) {
  if (scan.options.num_comments == 0) return;
  const Instant start = Clock::now();
  // A failure ends here: the note keeps its other fields, and the time spent is still recorded
  // below. The entity is touched only once the loading has returned.
  log_failure("failed to load XHS comments", [&] {
    const Json loaded = load_comments(scan.runtime, scan.options.num_comments, COMMENTS_WAIT);
    Json& entity = note.item["entity"];
    entity["top_comments"] = array_at(loaded, "comments");
    for (const char* key : {"ready", "loaded_total", "returned_total", "rounds", "stop_reason"}) {
      entity["top_comments_wait"][key] = member(loaded, key);
    }
  });
  note.timing.phases["comments_ms"] = millis_since(start);
}

// The level and the flag must match those in the lookup of recorded_skip_entry, or notes of this
// run would not be recognised there.
void mark_processed(const Scan& scan, const std::string& note_id) {
  scan.call.context.processed_notes().mark_processed_note(note_id, SCAN_LEVEL, false);
}

// Both conditions are needed: an entry may satisfy the request without a stored entity, and
// recorded_skip_entry dereferences the entity unchecked.
std::optional<HistoryEntry> sufficient_entry(const Scan& scan, std::string_view note_id) {
  const ReadRequest request{.level = std::string(SCAN_LEVEL),
                            .download_media = scan.options.download_media,
                            .ocr = scan.options.ocr,
                            .transcribe_audio = scan.options.transcribe_audio,
                            .comments = scan.options.num_comments};
  const XhsHistoryStore& history = scan.call.history;
  return history.is_satisfied_by(note_id, request) && history.has_cached_entity(note_id) ? history.get(note_id)
                                                                                         : std::nullopt;
}

Json recorded_skip_entry(const Scan& scan, const XhsNoteCard& card, const HistoryEntry& entry) {
  // Asked before mark_processed, since afterwards the answer would be yes for each card and the
  // reason would never be "already_analyzed".
  const bool in_this_run = scan.call.context.processed_notes().has_processed_note(card.note_id, SCAN_LEVEL, false);
  mark_processed(scan, card.note_id);
  // The archive gets the stored entity under `ok`, while the returned item has `skipped` in place
  // of `ok`.
  scan.archive({{"ok", true}, {"entity", *entry.entity}});
  return {{"source_position", card.position},
          {"entity", *entry.entity},
          {"skipped",
           {{"reason", in_this_run ? "already_processed" : "already_analyzed"},
            {"level", entry.level},
            {"analysis_count", entry.analysis_count},
            {"first_seen_at", entry.first_seen_at},
            {"last_seen_at", entry.last_seen_at}}}};
}

// Only a card without an id goes by its position: for any other, a feed that has shifted would give a wrong note.
CardLocator locator_of(const XhsNoteCard& card) {
  if (card.note_id.empty()) return {.index = static_cast<size_t>(card.position)};
  return {.note_id = card.note_id};
}

Json read_card(Scan& scan, const XhsNoteCard& card, Json& phases) {
  ReadNoteOptions options = scan.read_options();
  options.poster_url_fallback = card.cover_url;
  options.note_id_fallback = card.note_id;
  const Json read = read_note_with_options(scan.runtime, locator_of(card), options, CARD_READ_WAIT);
  if (member(read, "perf").is_object()) phases.update(read["perf"]);

  // The card stands in as the entity, so that a failed read still tells which note it was. An
  // entity from the page replaces it, and the card then only fills in what is lacking.
  Json item = {{"ok", is_ok(read)}, {"entity", card}};
  if (member(read, "entity").is_object()) {
    item["entity"] = read["entity"];
    ensure_entity_note_id(item["entity"], card);
    fill_entity_from_card(item["entity"], card);
  }
  if (is_ok(read)) return item;
  item.update({{"error", member(read, "error")}, {"open", member(read, "open")}});
  copy_diagnostics(item, read);
  return item;
}

// One of these is enough. An id alone does not count, since the caller already knew it.
bool has_content(const XhsNote& note) {
  return !is_blank(note.title) || !is_blank(note.author) || !is_blank(note.content) || note.image_count > 0 ||
         note.is_video();
}

Json extract_direct(Scan& scan, const DirectNoteRef& reference, const Json& open) {
  ReadNoteOptions options = scan.read_options();
  options.note_id_fallback = reference.note_id;
  options.settle_ms = DIRECT_SETTLE_MS;
  const XhsNote note = extract_note_with_options(scan.runtime, options, DIRECT_READ_WAIT);

  // Each failure keeps what was extracted and how the opening went, so that the item can explain
  // itself.
  const auto failure = [&](const std::string& error) {
    return diagnosed(scan.runtime, {{"ok", false}, {"entity", note}, {"error", error}, {"open", open}});
  };
  // The tab may still show another note. The id is compared before the content, because a full but
  // wrong note would pass has_content.
  if (note.note_id != reference.note_id) {
    return failure(fmt::format("stale_note: expected {}, got {}", reference.note_id, note.note_id));
  }
  if (!has_content(note)) return failure("note_content_unavailable");
  return {{"ok", true}, {"entity", note}};
}

Json read_direct(Scan& scan, const DirectNoteRef& reference, Json& phases) {
  Json entity = {{"note_id", reference.note_id}};
  // The {entity} given here comes back only if the opening throws. An ordinary result must
  // therefore have no `entity` key, or it would be taken for a finished item.
  const Json open = timed(phases, "open_ms", [&] {
    return result_or_failure(scan.runtime, {{"entity", entity}},
                             [&] { return open_note_direct(scan.runtime, reference.note_id, reference.xsec_token); });
  });
  // The attempt threw, and this is the note's whole item.
  if (open.contains("entity")) return open;

  // Set before the check, so that a failed opening also reports the address it reached.
  entity["url"] = member(open, "url");
  if (!is_ok(open)) {
    return {{"ok", false}, {"entity", entity}, {"error", reason_or(open, "direct_open_failed")}, {"open", open}};
  }
  return timed(phases, "extract_ms", [&] {
    return result_or_failure(scan.runtime, {{"entity", entity}, {"open", open}},
                             [&] { return extract_direct(scan, reference, open); });
  });
}

}  // namespace

ScannedNote scan_card_note(Scan& scan, const XhsNoteCard& card) {
  // A skipped note returns without opening anything, with no timings and no new comments.
  if (const auto entry = sufficient_entry(scan, card.note_id)) return {recorded_skip_entry(scan, card, *entry)};

  ScannedNote note;
  Json& phases = note.timing.phases;
  note.item = timed(phases, "read_ms", [&] {
    return result_or_failure(scan.runtime, {{"entity", card}}, [&] { return read_card(scan, card, phases); });
  });
  note.item["source_position"] = card.position;
  // A blocked note returns unmarked, so it does not pass for processed. A read that failed for
  // another reason goes on: it is marked, but not kept.
  if (recovery_blocker(note.item)) return note;

  load_top_comments(scan, note);
  mark_processed(scan, card.note_id);
  if (is_ok(note.item)) scan.keep(note.item);
  return note;
}

ScannedNote scan_direct_note(Scan& scan, const DirectNoteRef& reference, size_t source_position) {
  ScannedNote note;
  note.item = read_direct(scan, reference, note.timing.phases);
  note.item["source_position"] = source_position;
  // Stricter than for a card: after any failure the note is neither marked nor kept.
  if (!is_ok(note.item)) return note;

  load_top_comments(scan, note);
  mark_processed(scan, reference.note_id);
  scan.keep(note.item);
  return note;
}

}  // namespace vemra::xhs

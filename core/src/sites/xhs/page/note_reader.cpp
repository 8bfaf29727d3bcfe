/*
 * Reads one note from end to end: opens its card if a locator names one, waits for the content,
 * fills gaps from the card, and runs the media stages. Feeds can bring up the wrong note, so
 * identity is checked twice, by address after opening and by the extracted id at the end. The
 * runtime's last note id adds a third sign, a warning when two reads in a row give the same note.
 * `perf` is passed down through all the steps and gathers their times.
 */
#include "sites/xhs/page/note_reader.h"

#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/page/note_media.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr int MAX_REOPENS = 2;
constexpr Duration LEAST_CLOSE_WAIT = 400ms;
constexpr Duration LEAST_CONTENT_WAIT = 500ms;

void fill_if_blank(std::string& text, std::string_view fallback) {
  if (is_blank(text)) text = trim(fallback);
}

// A feed that reuses its elements can put another note under the pointer.
bool opened_another_note(const Json& opened, std::string_view wanted_id) {
  // An address without an id proves nothing, so it does not count as another note; the check after
  // extraction is left to catch that case.
  const std::string opened_id = note_id_from_url(text_at(opened, "url"));
  return is_ok(opened) && !wanted_id.empty() && !opened_id.empty() && opened_id != wanted_id;
}

Json open_wanted_note(XhsPageRuntime& runtime, const CardLocator& locator, Duration wait, Json& perf) {
  const Instant start = Clock::now();
  Json opened = open_note(runtime, locator, wait);
  // At most three opens in all. `open_stale_retries` is then 1 or 2, and is absent when the first
  // open was right. A note that is still wrong after the last one is returned as it is, and the
  // caller compares ids later.
  for (int reopens = 1; reopens <= MAX_REOPENS && opened_another_note(opened, locator.note_id); ++reopens) {
    // The result is not looked at, and the card is tried again either way. Half of a 600 ms wait
    // would be 300 ms, so 400 ms is used.
    log_failure("failed to close the wrong note", [&] { close_note(runtime, std::max(wait / 2, LEAST_CLOSE_WAIT)); });
    opened = open_note(runtime, locator, wait);
    perf["open_stale_retries"] = reopens;
  }
  perf["open_ms"] = millis_since(start);
  perf["open_strategy"] = text_at(opened, "strategy");
  return opened;
}

XhsNote await_note(const XhsPageRuntime& runtime, int64_t settle_ms, Duration wait) {
  const Json arguments = {{"timeout_ms", to_millis(std::max(wait, LEAST_CONTENT_WAIT))},
                          {"settle_ms", std::max<int64_t>(settle_ms, 0)}};
  // The waiting happens inside the page script, in one call, and not by polling from here.
  const Json hydration = runtime.run_script("noteWithWait", arguments);
  // Parsed even if the page never became ready, so the note may be incomplete; `wait` records
  // that.
  XhsNote note = parse_note(member(hydration, "note"));
  note.wait = {{"ready", is_true_at(hydration, "ready")},
               {"reason", text_at(hydration, "reason")},
               {"waited_ms", integer_at(hydration, "waited_ms").value_or(0)},
               {"attempts", integer_at(hydration, "attempts").value_or(0)}};
  return note;
}

void apply_fallbacks(const XhsPageRuntime& runtime, const ReadNoteOptions& options, XhsNote& note) {
  // The page's own id wins. If the fallback replaced it, a wrong note would pass for the wanted
  // one.
  fill_if_blank(note.note_id, options.note_id_fallback);
  if (note.url.empty())
    log_failure("failed to read a note's address", [&] { note.url = normalize_url(runtime.current_url()); });
  const auto poster = non_blank(options.poster_url_fallback);
  if (note.is_video() && poster && is_blank(text_at(note.video, "poster_url"))) note.video["poster_url"] = *poster;
}

void warn_if_repeated(XhsPageRuntime& runtime, XhsNote& note) {
  if (note.note_id.empty()) return;
  // Compared before the id is stored below; the other way round every note would look repeated.
  if (note.note_id == runtime.last_note_id()) {
    note.stale_warning = fmt::format(
        "This note (note_id={}) was already extracted in the previous read. The note modal may not have closed before "
        "opening the next card — call xhs_close_note to verify the modal is gone, then re-open the target card.",
        note.note_id);
  }
  runtime.set_last_note_id(note.note_id);
}

// The fallbacks come before the repeat check, which needs an id, and before the media work, which
// may need the poster address. `extract_ms` ends before the media stages, which keep their own
// times.
XhsNote extract_note_with_perf(XhsPageRuntime& runtime, const ReadNoteOptions& options, Duration wait, Json& perf) {
  const Instant start = Clock::now();
  XhsNote note = await_note(runtime, options.settle_ms, wait);
  apply_fallbacks(runtime, options, note);
  warn_if_repeated(runtime, note);
  perf["extract_ms"] = millis_since(start);
  process_note_media(runtime, note, options, perf);
  return note;
}

// `read` keeps what it has gathered, so a failure still carries `open`, `perf` and, for a stale
// note, the entity.
Json failed_read(const XhsPageRuntime& runtime, Json read, std::string_view error) {
  read.update({{"ok", false}, {"error", error}});
  return diagnosed(runtime, std::move(read));
}

}  // namespace

Json read_note_with_options(XhsPageRuntime& runtime, const CardLocator& locator, ReadNoteOptions options,
                            Duration wait) {
  const std::string& wanted_id = locator.note_id;
  Json read = {{"ok", true}, {"open", nullptr}, {"perf", Json::object()}};
  if (!wanted_id.empty() || locator.index) {
    const Json& opened = read["open"] = open_wanted_note(runtime, locator, wait, read["perf"]);
    if (!is_ok(opened)) return failed_read(runtime, read, string_at(opened, "error").value_or("open_failed"));
    const Json& card = member(opened, "target");
    // The first non-blank value stays: the caller's fallback, then the wanted id, then the card's
    // id, which matters when only an index was given.
    fill_if_blank(options.note_id_fallback, wanted_id);
    fill_if_blank(options.note_id_fallback, text_at(card, "note_id"));
    fill_if_blank(options.poster_url_fallback, text_at(card, "cover_url"));
  }

  const XhsNote note = extract_note_with_perf(runtime, options, wait, read["perf"]);
  read["entity"] = note;
  // An id missing on either side cannot be compared and passes. Wanted "a1" and got "b2" fails,
  // with the entity left in the result.
  if (wanted_id.empty() || note.note_id.empty() || note.note_id == wanted_id) return read;
  return failed_read(runtime, read, fmt::format("stale_note: expected {}, got {}", wanted_id, note.note_id));
}

XhsNote extract_note_with_options(XhsPageRuntime& runtime, const ReadNoteOptions& options, Duration wait) {
  // Starts as null, turns into an object with the first key written, and is dropped on return.
  Json perf;
  return extract_note_with_perf(runtime, options, wait, perf);
}

}  // namespace vemra::xhs

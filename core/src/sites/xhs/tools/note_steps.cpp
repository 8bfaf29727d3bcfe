/*
 * Carries out single steps on a note, such as opening, closing, scrolling and reading. The plain
 * steps hand the input's values, or defaults, to a page function and return its result. The two
 * reading tools share their options, media setup and comment loading, and both record the note in
 * the history. Only `read_note_tool` looks in the history first, where it may find its answer
 * without touching the page, and only it writes statistics.
 */
#include "sites/common/arguments.h"
#include "sites/common/call_media.h"
#include "sites/xhs/page/comments.h"
#include "sites/xhs/page/note_media.h"
#include "sites/xhs/scan/statistics.h"
#include "sites/xhs/tools/tools.h"
#include "util/log.h"

namespace vemra::xhs {
namespace {

constexpr int64_t TOP_COMMENTS = 8;
constexpr Duration COMMENTS_WAIT = 30s;
constexpr int64_t DEFAULT_MAX_IMAGES = 12;

Duration wait_of(const Json& input, double default_seconds) {
  return from_seconds(get_f64(input, "wait_seconds", default_seconds));
}

CardLocator card_of(const Json& input) {
  CardLocator card{.note_id = text_at(input, "note_id")};
  // A missing or negative `index` leaves the locator without one, while 0 is a real position.
  if (const int64_t index = get_i64(input, "index", -1); index >= 0) card.index = index;
  return card;
}

// OCR and transcription work on downloaded files, so either one turns `download_media` on even if
// the input leaves it out. `level` is not taken from the input and keeps the default of the
// options type.
ReadNoteOptions read_note_options(const Json& input) {
  const bool ocr = is_true_at(input, "ocr");
  const bool transcribe_audio = is_true_at(input, "transcribe_audio");
  return {.poster_url_fallback = text_at(input, "poster_url_fallback"),
          .note_id_fallback = text_at(input, "note_id_fallback"),
          .max_images = get_count(input, "max_images", DEFAULT_MAX_IMAGES),
          .include_media = is_true_at(input, "include_media"),
          .download_media = is_true_at(input, "download_media") || ocr || transcribe_audio,
          .ocr = ocr,
          .transcribe_audio = transcribe_audio};
}

std::optional<MediaProcessor> media_of(const XhsCall& call, const ReadNoteOptions& options) {
  return call_media(
      call.context, call.backend,
      {.download = options.include_media || options.download_media, .transcribe = options.transcribe_audio});
}

// A note is worth having without its comments.
void attach_top_comments(const XhsPageRuntime& runtime, Json& entity) {
  // The comments are loaded before the assignment takes place, so a failure there leaves `entity`
  // as it was, without `top_comments`.
  log_failure("failed to load XHS comments", [&] {
    entity["top_comments"] = array_at(load_comments(runtime, TOP_COMMENTS, COMMENTS_WAIT), "comments");
  });
}

std::optional<Json> answer_from_history(const XhsHistoryStore& history, const std::string& note_id,
                                        const ReadNoteOptions& options) {
  // The request carries the options and the comment count that a fresh read would use, so the
  // history is asked about the very read it would replace.
  const ReadRequest request{options.level, options.include_media,    options.download_media,
                            options.ocr,   options.transcribe_audio, TOP_COMMENTS};
  if (!history.is_satisfied_by(note_id, request)) return std::nullopt;
  // `get` is dereferenced here, which relies on a satisfied request meaning that the note is in
  // the history.
  return Json{{"ok", true},
              {"skipped", true},
              {"reason", "already_analyzed"},
              {"note_id", note_id},
              {"history", Json(stored_form(*history.get(note_id)))},
              {"requested_level", options.level},
              {"requested_include_media", options.include_media},
              {"requested_download_media", options.download_media}};
}

}  // namespace

Json open_note_tool(const XhsCall& call) {
  XhsPageRuntime runtime(call.page);
  return open_note(runtime, card_of(call.input), wait_of(call.input, 4));
}

Json close_note_tool(const XhsCall& call) {
  XhsPageRuntime runtime(call.page);
  return close_note(runtime, wait_of(call.input, 1));
}

Json extract_comments_tool(const XhsCall& call) {
  return extract_comments(XhsPageRuntime(call.page), get_i64(call.input, "max_comments", 20));
}

Json scroll_in_note_tool(const XhsCall& call) {
  return scroll_in_note(XhsPageRuntime(call.page), get_i64(call.input, "pixels", 400));
}

Json collect_carousel_images_tool(const XhsCall& call) {
  return collect_carousel_images(XhsPageRuntime(call.page), get_i64(call.input, "max_images", DEFAULT_MAX_IMAGES));
}

Json read_note_tool(const XhsCall& call) {
  const CardLocator card = card_of(call.input);
  const ReadNoteOptions options = read_note_options(call.input);
  // This comes before the media processor and the runtime are made, so a known note needs neither.
  if (auto known = answer_from_history(call.history, card.note_id, options)) return std::move(*known);

  const auto media = media_of(call, options);
  XhsPageRuntime runtime = runtime_with(call.page, media);
  Json read = read_note_with_options(runtime, card, options, wait_of(call.input, 6));
  // Only a successful read gets comments and enters the history; a failed one still has its
  // timings written below.
  if (is_ok(read)) {
    const Instant start = Clock::now();
    attach_top_comments(runtime, read["entity"]);
    read["perf"]["comments_ms"] = millis_since(start);
    call.history.record(read["entity"], options.level, options.include_media);
  }
  // The timings must be written before the erase, which keeps them out of the tool's answer.
  write_call_stats(call.context, "read.json", {{"read", read["perf"]}});
  read.erase("perf");
  return read;
}

Json extract_note_tool(const XhsCall& call) {
  const ReadNoteOptions options = read_note_options(call.input);
  const auto media = media_of(call, options);
  XhsPageRuntime runtime = runtime_with(call.page, media);
  // The entity is itself the answer, with no envelope around it, so the comments go straight into
  // it and are there when the history records it.
  Json entity = extract_note_with_options(runtime, options, wait_of(call.input, 8));
  attach_top_comments(runtime, entity);
  call.history.record(entity, options.level, options.include_media);
  return entity;
}

}  // namespace vemra::xhs

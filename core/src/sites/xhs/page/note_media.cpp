/*
 * Runs the media stages of a note read in a fixed order: enrich, download, OCR, transcribe. The
 * order matters, since the last two work on what the download left in the note, and each stage
 * writes its results back into the same `XhsNote`. Videos and picture notes take separate branches
 * throughout. Without a media processor the stages leave an error text in the note instead, except
 * for OCR, which is skipped.
 */
#include "sites/xhs/page/note_media.h"

#include "media/processor.h"
#include "media/records.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr std::string_view NO_PROCESSOR = "media processor unavailable";

// The view points into `note`, or at a literal, so it must not outlive the note. The cast keeps it
// that way: without it both arms would become a temporary string, and the view would dangle.
std::string_view media_label(const XhsNote& note) {
  if (!note.note_id.empty()) return note.note_id;
  return note.title.empty() ? "xhs_note" : std::string_view(note.title);
}

VideoOwner owner_of(const XhsNote& note) {
  return {.label = note.note_id, .fallback_label = note.title, .referer = note.url};
}

// The pictures to work on. The carousel may have shown some since the note was read.
Json::array_t chosen_images(const XhsPageRuntime& runtime, const XhsNote& note, size_t max_images) {
  Json::array_t images = note.images;
  // Asked of the page only when the note has no pictures at all; a note with some keeps its own
  // list, even a short one.
  if (images.empty()) images = image_records(collect_carousel_images(runtime, static_cast<int64_t>(max_images)));
  // The minimum makes this a cut and never a padding with nulls: with a limit of 12, 20 pictures
  // become 12 and 5 stay 5.
  images.resize(std::min(images.size(), max_images));
  return images;
}

// The error goes onto the video, or onto each picture. A picture note without pictures has nowhere
// to carry it.
void report_no_processor(XhsNote& note, std::string_view error_key) {
  if (note.is_video()) return insert_value(note.video, error_key, NO_PROCESSOR);
  for (Json& image : note.images) insert_value(image, error_key, NO_PROCESSOR);
}

void enrich_note_media(const XhsPageRuntime& runtime, XhsNote& note, size_t max_images) {
  const MediaProcessor* media = runtime.media();
  if (!media) return report_no_processor(note, "media_error");
  const bool describe = media->options().vision_enabled;
  if (note.is_video()) {
    note.video = media->enrich_video(note.video, owner_of(note), describe);
  } else {
    note.set_images(
        media->enrich_images(chosen_images(runtime, note, max_images), media_label(note), note.url, describe));
  }
}

void download_note_media(const XhsPageRuntime& runtime, XhsNote& note, const ReadNoteOptions& options) {
  const MediaProcessor* media = runtime.media();
  if (!media) return report_no_processor(note, "download_error");
  if (note.is_video()) {
    note.video = media->download_video_poster(note.video, owner_of(note));
    // Starts from the video that the poster step has just returned, so the order of these two
    // lines matters.
    if (options.download_video) note.video = media->download_video(note.video, owner_of(note));
  } else {
    note.set_images(
        media->download_images(chosen_images(runtime, note, options.max_images), media_label(note), note.url));
  }
}

// Nothing is assigned here, unlike in the stages before: the processor works on the note's own
// records.
void ocr_note_media(const MediaProcessor& media, XhsNote& note) {
  if (note.is_video()) {
    media.ocr_downloaded_video_poster(note.video);
  } else {
    media.ocr_downloaded_images(note.images);
  }
}

}  // namespace

std::vector<std::string> collect_carousel_images(const XhsPageRuntime& runtime, int64_t max_images) {
  runtime.ensure_xhs();
  const Json carousel = runtime.expect_object("carouselImages", Json{{"max_images", max_images}});
  std::vector<std::string> urls;
  for (const Json& url : array_at(carousel, "image_urls")) {
    // An entry that is not a string counts as blank and is dropped.
    if (!is_blank(as_string(url).value_or(""))) urls.push_back(url);
  }
  return urls;
}

void process_note_media(const XhsPageRuntime& runtime, XhsNote& note, const ReadNoteOptions& options, Json& perf) {
  const MediaProcessor* media = runtime.media();
  // The time is written only once the stage has returned, so a stage that throws leaves no key
  // behind.
  const auto timed = [&](const char* key, const auto& stage) {
    const Instant start = Clock::now();
    stage();
    perf[key] = millis_since(start);
  };
  if (options.include_media) timed("enrich_ms", [&] { enrich_note_media(runtime, note, options.max_images); });
  if (options.download_media) timed("download_ms", [&] { download_note_media(runtime, note, options); });
  if (options.ocr && media) timed("ocr_inline_ms", [&] { ocr_note_media(*media, note); });
  // Picture notes end here, before the check for a processor, so they never get a
  // "transcript_error".
  if (!options.transcribe_audio || !note.is_video()) return;
  if (!media) return report_no_processor(note, "transcript_error");
  timed("transcribe_audio_ms", [&] { media->transcribe_downloaded_video(note.video); });
}

}  // namespace vemra::xhs

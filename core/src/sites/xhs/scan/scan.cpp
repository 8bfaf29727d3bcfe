/*
 * Sets up what the scanning tools share and finishes their answers. The constructor settles the
 * options, the media processor and the page runtime, and decides once whether videos load in the
 * background; the reading options and `keep` then follow that decision. What is read goes to two
 * places, the call's history and the note records of its context. `answer` belongs at the end,
 * since it takes the media timings as they stand and lists the assets of the notes it is given.
 */
#include "sites/xhs/scan/scan.h"

#include "media/records.h"
#include "sites/common/call_media.h"
#include "sites/common/login_wait.h"
#include "sites/common/results.h"
#include "sites/xhs/media/media_manifest.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/scan/lean_payload.h"
#include "sites/xhs/scan/note_record.h"

namespace vemra::xhs {
namespace {

constexpr size_t MAX_DOWNLOADED_IMAGES = 100;

// A transcript needs its video before the tool answers.
bool leaves_videos_to_background(const XhsCall& call, const ScanOptions& options) {
  return call.switches.background_media && call.context.media_generation && options.download_media &&
         !options.transcribe_audio;
}

void store(const ToolContext& context, const Json& record) {
  context.notes().record_note(text_at(record, "note_id"), record);
}

}  // namespace

// Members are initialized in the order of their declaration, which lets `media` read `options` and
// `runtime` take `media`. Moving a field in the class could make one of them read another that
// does not exist yet.
Scan::Scan(const XhsCall& tool_call, const ScanOptions& scan_options)
    : call(tool_call),
      options(scan_options),
      media(call_media(call.context, call.backend,
                       {.download = options.needs_media(), .transcribe = options.transcribe_audio})),
      runtime(runtime_with(call.page, media)) {
  if (leaves_videos_to_background(call, options)) background_videos_.emplace(call, *media);
}

// With videos left to the background, `download_video` is false while `download_media` stays true,
// so the read itself still fetches the other media.
ReadNoteOptions Scan::read_options() const {
  ReadNoteOptions read{.level = std::string(SCAN_LEVEL),
                       .download_media = options.needs_media(),
                       .download_video = options.download_media && !background_videos_};
  if (read.download_media) read.max_images = MAX_DOWNLOADED_IMAGES;
  return read;
}

void Scan::remember(const Json& item) const {
  call.history.record(member(item, "entity"), SCAN_LEVEL, false);
}

void Scan::archive(const Json& item) const {
  if (const auto record = note_data_record(item, call.context)) store(call.context, *record);
}

// The loading mark has to go on before the record is stored, or the stored copy would lack it. An
// item that gives no record is still remembered in the history.
void Scan::keep(const Json& item) {
  remember(item);
  auto record = note_data_record(item, call.context);
  if (!record) return;
  if (background_videos_) background_videos_->mark_loading(*record);
  store(call.context, *record);
}

void Scan::start_background_video(Json& item) {
  if (background_videos_) background_videos_->start_download(item);
}

Json Scan::answer(Json payload, ArtifactInfo artifact) const {
  payload["sampling"].update({{"comments_per_note", options.num_comments},
                              {"download_media", options.needs_media()},
                              {"ocr", options.ocr},
                              {"transcribe_audio", options.transcribe_audio}});
  payload["timing"]["media"] = media_timing();
  lift_diagnostics(payload);
  if (options.needs_media()) attach_media_manifest(payload);
  return publish_scan(call.context, annotate_remote_login_gate(call.page, std::move(payload)), std::move(artifact));
}

// The statistics files have the times of OCR.
Json Scan::media_timing() const {
  TimingSnapshot stages = media ? media->timing().snapshot() : TimingSnapshot();
  std::erase_if(stages, [](const auto& stage) { return stage.first.starts_with("ocr"); });
  return timing_delta({}, stages);
}

// The count is set outside the guarded write, so it does not depend on the manifest file being
// written.
void Scan::attach_media_manifest(Json& payload) const {
  Json::array_t assets;
  for (const Json& item : array_at(payload, "notes"))
    collect_note_media_assets(item, call_directory(call.context), assets);
  payload["media_manifest_count"] = assets.size();
  record_failure(payload, "media_manifest_error",
                 [&] { insert_path(payload, "media_manifest_path", write_media_manifest_file(call.context, assets)); });
}

}  // namespace vemra::xhs

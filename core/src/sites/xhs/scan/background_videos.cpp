/*
 * Hands the videos of scanned notes to background downloads and keeps the archived records in step
 * with them. `mark_loading` sets the loading status and remembers the note. `start_download` then
 * settles it with a file from the history or with a download, and the destructor clears the marks
 * that are left. For one note, marking has to come before starting, or the mark would be left to
 * the destructor although a download is running.
 */
#include "sites/xhs/scan/background_videos.h"

#include "async/cancellation.h"
#include "media/background.h"
#include "sites/xhs/page/runtime.h"
#include "sites/xhs/scan/note_record.h"
#include "util/log.h"

namespace vemra::xhs {
namespace {

// The event is sent only when the archive reports that the record was updated.
void announce(const ToolContext& context, const std::string& note_id, const std::function<void(Json&)>& change) {
  if (context.notes().update_recorded_note(note_id, change)) emit_background_media_event({context.run_dir, note_id});
}

void announce_status(const ToolContext& context, const std::string& note_id, std::string_view status,
                     std::string_view error = "") {
  announce(context, note_id, [&](Json& record) { set_note_record_video_status(record, status, error); });
}

void announce_file(const ToolContext& context, const std::string& note_id, const Path& file) {
  announce(context, note_id,
           [&](Json& record) { set_note_record_video_file(record, run_relative_path(file, context.run_dir)); });
}

bool lacks_its_video(const Json& item) {
  const Json& entity = member(item, "entity");
  const Json& video = member(entity, "video");
  return is_ok(item) && text_at(entity, "type") == "video" && non_blank_at(entity, "note_id") && video.is_object() &&
         !non_blank_at(video, "local_path");
}

std::optional<std::string> cached_video_file(const XhsHistoryStore& history, std::string_view note_id) {
  const auto entry = history.get(note_id);
  if (!entry || !entry->entity) return std::nullopt;
  const auto file = non_blank_at(member(*entry->entity, "video"), "local_path");
  std::error_code unreadable;
  // On an error `file_size` returns the largest possible number, which would pass as a size above
  // zero, so the error code has to be tested as well. A deleted or empty file thus counts as not
  // cached.
  return file && fs::file_size(*file, unreadable) > 0 && !unreadable ? file : std::nullopt;
}

// One download, with its own copies of what it needs, because the scan may be over before it ends.
// The history is the exception: it is held by reference and must outlive the download.
struct VideoDownload {
  ToolContext context;
  XhsHistoryStore& history;
  MediaProcessor media;
  std::string note_id;
  Json entity;

  void run() {
    Json& video = entity["video"];
    video = media.download_video_file(video, {note_id, text_at(entity, "title"), text_at(entity, "url")});
    // A cancellation is noticed before anything is written, so a cancelled download leaves neither
    // a history entry nor a failed status.
    throw_if_cancelled();
    if (const auto file = non_blank_at(video, "local_path")) {
      history.record(entity, SCAN_LEVEL, false);
      return announce_file(context, note_id, *file);
    }
    const auto error = string_at(video, "download_error").value_or("video download did not produce a local file");
    announce_status(context, note_id, "failed", error);
    log_warning("background video download did not produce a local file note_id={} error={}", note_id, error);
  }

  void call_off() const { announce_status(context, note_id, ""); }
};

}  // namespace

// Ids are left here when `start_download` was not reached for them, or returned early because the
// work was stopped.
BackgroundVideos::~BackgroundVideos() {
  clean_up([this] {
    for (const std::string& note_id : loading_) announce_status(call_.context, note_id, "");
  });
}

void BackgroundVideos::mark_loading(Json& record) {
  // A copy from before the change, to see whether the status had any effect. A record that it
  // leaves as it was is not remembered, so there is no mark to take back.
  const Json media = member(record, "media");
  set_note_record_video_status(record, "loading");
  if (member(record, "media") != media) loading_.insert(text_at(record, "note_id"));
}

void BackgroundVideos::start_download(Json& item) {
  const ToolContext& context = call_.context;
  // Read once, so that the checks and the reservation all speak of the same generation.
  const uint64_t generation = *context.media_generation;
  if (!lacks_its_video(item) || background_media_is_stopped(generation, context.run_dir)) return;

  Json& entity = item["entity"];
  const std::string note_id = *non_blank_at(entity, "note_id");
  if (const auto file = cached_video_file(call_.history, note_id)) {
    entity["video"]["local_path"] = *file;
    announce_file(context, note_id, *file);
    loading_.erase(note_id);
    return;
  }

  // Without a reservation the note is on its way already, from an earlier scan, unless the work has just been stopped.
  if (auto reservation = reserve_background_video_download(generation, context.run_dir, note_id)) {
    // Written before the download starts; afterwards it could overwrite the result that a quick
    // download has already announced.
    context.notes().update_recorded_note(note_id,
                                         [](Json& record) { set_note_record_video_status(record, "loading"); });
    // Shared, because both callbacks need it and either may be the last to go. The entity is
    // copied here, before the pending flag is set, so the flag does not get into the history.
    const auto download = std::make_shared<VideoDownload>(context, call_.history, media_, note_id, entity);
    start_background_download(std::move(reservation),
                              {[download] { download->run(); }, [download] { download->call_off(); }});
  } else if (background_media_is_stopped(generation, context.run_dir)) {
    return;
  }
  entity["video"]["background_download_pending"] = true;
  // From here on the download answers for the status. If the id stayed, the destructor would clear
  // the mark of a running download.
  loading_.erase(note_id);
}

}  // namespace vemra::xhs

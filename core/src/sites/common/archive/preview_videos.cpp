/*
 * Fetches the videos of archived posts in the background. schedule_background_preview_videos drops
 * addresses that are not allowed, reserves the notes that are left, marks their videos "loading"
 * and starts one NoteDownload per note, all on a shared DownloadTab. A download takes its note's
 * videos in turn and writes each outcome to the record through announce. A video is known by its
 * index among the record's video items, so their relative order must not change.
 */
#include "sites/common/archive/preview_videos.h"

#include <algorithm>

#include "media/background.h"
#include "sites/common/archive/download_tab.h"
#include "sites/common/archive/post_sources.h"
#include "sites/common/archive/video_file.h"
#include "sites/common/archive/video_urls.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

// What is empty here is taken off the item, but for `src`, which stays once it is there.
struct VideoState {
  std::string status;
  std::string error;
  std::string src;
};

bool is_video_item(const Json& item) {
  return text_at(item, "kind") == "video";
}

void set_preview_video_state(Json& record, size_t index, const VideoState& state) {
  if (array_at(record, "media").empty()) return;
  auto& media = record["media"].get_ref<Json::array_t&>();
  // Only video items advance `seen`: in [image, A, B] the index 1 finds B.
  const auto item = std::ranges::find_if(media, [seen = size_t{0}, index](const Json& candidate) mutable {
    return is_video_item(candidate) && seen++ == index;
  });
  if (item == media.end()) return;

  // Erasing first lets an empty state take "loading" off the item, which call_off relies on.
  item->erase("status");
  item->erase("error");
  if (!state.status.empty()) (*item)["status"] = state.status;
  if (!state.error.empty()) (*item)["error"] = state.error;
  if (state.src.empty()) return;
  (*item)["src"] = state.src;
  // Moving the first video to the front, from [image, A, B] to [A, image, B], keeps the videos'
  // order among themselves, so the indexes of downloads still to come stay right.
  record["saved"] = true;
  // The first item is the post's cover.
  if (index == 0) std::rotate(media.begin(), item, item + 1);
}

void set_state_of_all(Json& record, const PreviewVideoNote& note, const VideoState& state) {
  for (const PreviewVideo& video : note.videos) set_preview_video_state(record, video.index, state);
}

Path preview_video_relative(std::string_view note_id, size_t index) {
  std::string folder;
  // Decoding first turns a character of several bytes into a single '_'. The note "dy:73" gets the
  // folder "dy_73".
  for (const char32_t c : decode_utf8(note_id))
    folder += is_ascii_alphanumeric(c) || c == '-' ? static_cast<char>(c) : '_';
  return Path("site_media") / folder / (index == 0 ? "video.mp4" : fmt::format("video-{}.mp4", index));
}

// The videos of one note, on their way.
struct NoteDownload {
  std::shared_ptr<DownloadTab> tab;
  ToolContext context;
  // A string of its own, because the download may run after the scheduling call has returned.
  std::string site;
  PreviewVideoNote note;

  void run() const {
    for (const PreviewVideo& video : note.videos) {
      const VideoState outcome = fetch(video);
      announce([&](Json& record) { set_preview_video_state(record, video.index, outcome); });
    }
  }

  void call_off() const {
    announce([&](Json& record) { set_state_of_all(record, note, {}); });
  }

  VideoState fetch(const PreviewVideo& video) const {
    const Path relative = preview_video_relative(note.note_id, video.index);
    const bool saved = log_failure(fmt::format("background preview video download failed note_id={}", note.note_id),
                                   [&] { fetch_video_file(tab->page(), site, video.url, context.run_dir / relative); });
    if (saved) return {.src = relative};
    tab->forget();
    // The failure becomes a state of the item, so run goes on with the note's next video.
    return {.status = "failed", .error = "video download failed"};
  }

  void announce(const std::function<void(Json&)>& change) const {
    // No event goes out when the update returns false.
    if (context.notes().update_recorded_note(note.note_id, change))
      emit_background_media_event({context.run_dir, note.note_id});
  }
};

struct ReservedNote {
  BackgroundVideoReservation reservation;
  PreviewVideoNote note;
};

std::vector<ReservedNote> reserve_allowed_videos(const ToolContext& context, std::string_view site,
                                                 std::vector<PreviewVideoNote> notes) {
  const auto hosts = video_hosts_of(site);
  std::vector<ReservedNote> reserved;
  for (PreviewVideoNote& note : notes) {
    // Each video carries its index, so erasing some leaves the places of the others right.
    std::erase_if(note.videos, [&](const PreviewVideo& video) { return !preview_video_url_allowed(video.url, hosts); });
    if (note.videos.empty()) continue;
    // A note that gets no reservation is left out, and so is neither marked nor fetched by this
    // call.
    if (auto reservation =
            reserve_background_video_download(*context.media_generation, context.run_dir, note.note_id)) {
      reserved.push_back({std::move(reservation), std::move(note)});
    }
  }
  return reserved;
}

}  // namespace

bool downloads_videos_in_background(const ToolContext& context, std::string_view site) {
  return context.media_generation && !video_hosts_of(site).empty();
}

void schedule_background_preview_videos(const SharedPage& page, std::string_view page_url, const ToolContext& context,
                                        std::string_view site, std::string_view tool, const Json& result) {
  if (!downloads_videos_in_background(context, site)) return;
  auto reserved = reserve_allowed_videos(context, site, preview_video_notes(site, tool, result));
  if (reserved.empty()) return;

  // The marks are written before any download starts; later they could overwrite the outcome of a
  // quick one.
  context.notes().edit([&](NoteRecords& notes) {
    for (const auto& [reservation, note] : reserved) {
      if (Json* record = notes.find(note.note_id)) set_state_of_all(*record, note, {.status = "loading"});
    }
  });
  const auto tab = std::make_shared<DownloadTab>(page, std::string(page_url));
  for (auto& [reservation, note] : reserved) {
    // Both callbacks share this object, which lives until the last of them is gone.
    const auto download = std::make_shared<NoteDownload>(tab, context, std::string(site), std::move(note));
    start_background_download(std::move(reservation),
                              {[download] { download->run(); }, [download] { download->call_off(); }});
  }
}

}  // namespace vemra

/*
 * Adds downloaded files, the poster's text and a transcript to the video inside a result entry.
 * The downloads come first because the later steps work on the local files they leave. A failed
 * download or transcription is written into a field of its own on the video and does not stop the
 * others. The verdict on the entry is drawn from those fields at the end.
 */
#include "sites/tiktok/tools/media.h"

#include "media/files.h"
#include "sites/common/archive/video_urls.h"
#include "sites/common/short_video/video_address.h"
#include "sites/tiktok/entities/addresses.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::tiktok {
namespace {

constexpr std::string_view NO_POSTER = "downloadable TikTok poster URL not found on an allowed host";
constexpr std::string_view NO_VIDEO = "downloadable TikTok media URL not found on an allowed host";

// The record lets `video` be any JSON value, so one that is no object is left alone instead of
// throwing.
void insert_string(Json& value, std::string_view key, std::string_view text) {
  if (value.is_object()) value[std::string(key)] = text;
}

// A file name on disk need not be valid UTF-8, but text in JSON must be.
std::string path_text(const Path& path) {
  return repair_utf8(path.native());
}

// The address must be a text, parse as a URL and lie on one of the site's media hosts.
bool poster_allowed(const Json& video) {
  const auto url = Url::try_parse(text_at(video, "poster_url"));
  return member(video, "poster_url").is_string() && url && media_url_allowed(*url, media_hosts());
}

// A missing address and one on a foreign host leave the same error text.
void download_poster(const VideoMedia& media, Json& video, std::string_view label, std::string_view referer) {
  if (!poster_allowed(video)) return insert_string(video, "poster_download_error", NO_POSTER);
  try {
    const Path saved = download_file(media,
                                     {.url = text_at(video, "poster_url"),
                                      .referer = referer,
                                      .kind = MediaKind::Image,
                                      .max_bytes = MAX_POSTER_BYTES,
                                      .hosts = &media_hosts()},
                                     label, "post.jpg");
    insert_string(video, "poster_local_path", path_text(saved));
  } catch (const std::exception& failure) {
    insert_string(video, "poster_download_error", failure.what());
  }
}

// An existing transcript is kept and no time is recorded for it. Otherwise the time is recorded
// whether the work succeeds or fails. A blank result, as silence may give, leaves neither a
// transcript nor an error.
void transcribe(const VideoMedia& media, Json& video) {
  if (non_blank_at(video, "transcript")) return;
  const auto file = non_blank_at(video, "local_path");
  if (!file) return insert_string(video, "transcript_error", "video local_path is missing");
  // An error left from an earlier attempt must not stand beside a new transcript.
  video.erase("transcript_error");
  const Instant start = Clock::now();
  try {
    if (std::string transcript = media.processor.transcribe_audio(text_at(video, "local_path")); !is_blank(transcript))
      video["transcript"] = std::move(transcript);
  } catch (const std::exception& failure) {
    video["transcript_error"] = failure.what();
  }
  video["transcript_ms"] =
      uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

// Built on the first call and kept for the whole run, so the pointers that the fetches take to it
// stay valid.
const std::vector<std::string>& media_hosts() {
  static const std::vector<std::string> hosts = video_hosts_of(SITE_ID);
  return hosts;
}

Path download_file(const VideoMedia& media, const MediaFetch& fetch, std::string_view label,
                   std::string_view file_name) {
  return download_media_file(&media.tab, fetch, named_file_path(media.processor.media_dir(), label, file_name));
}

// `resolved_url` is written only after the download succeeded, together with `local_path`, so it
// then names the address that the file came from.
void download_video_file(const VideoMedia& media, Json& video, std::string_view label, std::string_view referer) {
  const auto url = downloadable_video_url(video, media_hosts());
  if (!url) return insert_string(video, "download_error", NO_VIDEO);
  try {
    const Path saved = download_file(media,
                                     {.url = *url,
                                      .referer = referer,
                                      .kind = MediaKind::Video,
                                      .max_bytes = MAX_VIDEO_BYTES,
                                      .hosts = &media_hosts()},
                                     label, "video.mp4");
    insert_string(video, "resolved_url", *url);
    insert_string(video, "local_path", path_text(saved));
  } catch (const std::exception& failure) {
    insert_string(video, "download_error", failure.what());
  }
}

// Works on a copy of the video and stores it back after the last step. An entry without an entity,
// such as a refusal, is left untouched.
void enrich_video_result(const VideoMedia& media, Json& entry, const MediaSwitches& switches) {
  if (!member(entry, "entity").is_object()) return;
  Json& entity = entry["entity"];
  const Json& id = member(entity, "video_id");
  // The label goes into the names of the saved files, so an entity without a text id still needs
  // one.
  const std::string label = id.is_string() ? id.get<std::string>() : "video";
  const std::string referer = text_at(entity, "url");
  // A null or absent video becomes an empty object, which gives the errors below a place to be
  // written.
  Json video = member(entity, "video").is_null() ? Json::object() : without_local_files(entity["video"]);

  download_poster(media, video, label, referer);
  // The poster is fetched on every call, the video only on request. Transcription asked for
  // without a downloaded video ends in a `transcript_error`, unless a transcript is already there.
  if (switches.video) download_video_file(media, video, label, referer);
  if (switches.asked.ocr && video.is_object()) media.processor.ocr_downloaded_video_poster(video);
  if (switches.asked.transcribe_audio && video.is_object()) transcribe(media, video);
  entity["video"] = video;
  record_enrichment(entry, enrichment_verdict(video.is_object() ? video : Json::object(), switches.asked));
}

}  // namespace vemra::tiktok

/*
 * Fetches a work's poster, video and audio into the media directory and writes what came of each
 * step into the work's `video` record. The steps talk to each other only through that record: a
 * save step leaves a local path, and the transcription picks it up later, so their order matters.
 * An ordinary failure becomes an error field beside the other results and the next step still
 * runs, while a cancellation passes straight through. At the end the record goes back into the
 * entry and a verdict is drawn from it.
 */
#include "sites/dy/tools/media.h"

#include "async/clock.h"
#include "media/files.h"
#include "net/url.h"
#include "sites/common/archive/video_urls.h"
#include "sites/common/short_video/enrichment_verdict.h"
#include "sites/common/short_video/media_fetch.h"
#include "sites/common/short_video/video_address.h"
#include "sites/dy/entities/addresses.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::dy {
namespace {

const std::vector<std::string>& media_hosts() {
  // Built on the first call and kept for the life of the program, so the pointer given to
  // `fetch_media` stays valid.
  static const std::vector<std::string> hosts = video_hosts_of(SITE_ID);
  return hosts;
}

// The whole body, which nothing writes to disk before it is complete and has passed its checks.
std::string fetch_limited(std::string_view url, std::string_view referer, MediaKind kind, uint64_t max_bytes) {
  std::string body;
  fetch_media({.url = url, .referer = referer, .kind = kind, .max_bytes = max_bytes, .hosts = &media_hosts()},
              [&](std::string_view piece) { body.append(piece); });
  // The check needs the start of the file, so it runs once the pieces are joined. It throws before
  // the caller has written anything.
  if (kind == MediaKind::Video) check_video_start(body);
  return body;
}

// An address on the media hosts, and for a stream no playlist.
std::optional<std::string> allowed_address(const Json& value, bool stream) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  const auto url = Url::try_parse(text);
  // Page data supplies these addresses, so the host is checked before any fetch. The playlist test
  // applies to streams alone, because a playlist holds a list of segments and not the media
  // itself.
  if (!url || !media_url_allowed(*url, media_hosts()) || (stream && is_playlist_path(text))) return std::nullopt;
  return text;
}

std::string error_text(const std::exception& failure) {
  return failure.what();
}

// Saves the picture under the work's label. The record ends up with either `poster_local_path` or
// `poster_download_error`, unless the call is cancelled.
void save_poster(const MediaProcessor& media, Json& video, std::string_view label, std::string_view referer) {
  const auto address = allowed_address(member(video, "poster_url"), false);
  if (!address) {
    video["poster_download_error"] = "downloadable Douyin poster URL not found on an allowed host";
    return;
  }
  try {
    const std::string bytes = fetch_limited(*address, referer, MediaKind::Image, MAX_POSTER_BYTES);
    const Path path = named_file_path(media.media_dir(), label, "post.jpg");
    write_file(path, bytes);
    // JSON text must be valid UTF-8, which a native path need not be, so the path is repaired
    // before it is stored.
    video["poster_local_path"] = repair_utf8(path.native());
  } catch (const Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    video["poster_download_error"] = error_text(failure);
  }
}

void save_video(const MediaProcessor& media, Json& video, std::string_view label, std::string_view referer) {
  const auto address = downloadable_douyin_video_url(video);
  if (!address) {
    video["download_error"] = "downloadable Douyin media URL not found on an allowed host";
    return;
  }
  try {
    const std::string bytes = fetch_limited(*address, referer, MediaKind::Video, MAX_VIDEO_BYTES);
    const Path path = save_bytes(media.media_dir(), label, bytes, ".mp4");
    // Both fields are set only after the file is saved, so a failed download leaves neither
    // behind.
    video["resolved_url"] = *address;
    video["local_path"] = repair_utf8(path.native());
  } catch (const Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    video["download_error"] = error_text(failure);
  }
}

void save_audio(const MediaProcessor& media, Json& video, std::string_view label, std::string_view referer) {
  const auto address = allowed_address(member(video, "audio_url"), true);
  // A missing stream is no error here, because `transcribe` can fall back on the video file.
  if (!address) return;
  try {
    // The stream is an MP4 file as a video is, and is checked as one.
    const std::string bytes = fetch_limited(*address, referer, MediaKind::Video, MAX_VIDEO_BYTES);
    const Path path = named_file_path(media.media_dir(), label, "audio.m4a");
    write_file(path, bytes);
    video["audio_local_path"] = repair_utf8(path.native());
  } catch (const Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    video["audio_download_error"] = error_text(failure);
  }
}

// Prefers the audio file and takes the video file otherwise. If the audio download failed but
// `local_path` holds a saved video, that video is transcribed and `audio_download_error` stays in
// the record beside the transcript.
void transcribe(const MediaProcessor& media, Json& video) {
  const Json& audio = member(video, "audio_local_path");
  const Json& source = audio.is_string() ? audio : member(video, "local_path");
  if (!source.is_string()) {
    video["transcript_error"] = "downloadable Douyin audio URL was not available";
    return;
  }
  const std::string path(trim(source.get<std::string>()));
  if (path.empty()) {
    video["transcript_error"] = "video local_path is missing";
    return;
  }
  const Instant start = Clock::now();
  try {
    // A blank transcript, as from a work without speech, is left out and sets no error.
    if (std::string transcript = media.transcribe_audio(Path(path)); !is_blank(transcript)) {
      video["transcript"] = std::move(transcript);
    }
  } catch (const Cancelled&) {
    throw;
  } catch (const std::exception& failure) {
    video["transcript_error"] = error_text(failure);
  }
  // The time is kept for a failed transcription as well as a good one. The early returns above and
  // a cancellation leave it out.
  video["transcript_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

std::optional<std::string> downloadable_douyin_video_url(const Json& video) {
  return downloadable_video_url(video, media_hosts());
}

void enrich_video_result(const MediaProcessor& media, Json& entry, const MediaSteps& steps) {
  // Checked through `member` first, because `entry["entity"]` on an object without that key would
  // insert a null.
  if (!member(entry, "entity").is_object()) return;
  Json& entity = entry["entity"];
  // The label goes into the file names. A work whose `video_id` is absent or not a string gets the
  // plain label "video".
  const std::string label =
      entity.contains("video_id") && entity["video_id"].is_string() ? entity["video_id"].get<std::string>() : "video";
  const std::string referer = text_at(entity, "url");
  // Paths of files on this machine come only from this call's own downloads, never from the page.
  Json video = without_local_files(member(entity, "video").is_object() ? entity["video"] : Json::object());

  // The poster is fetched whatever the steps ask for, and before the OCR that reads it. The video
  // comes before the transcription, which may need its `local_path`.
  save_poster(media, video, label, referer);
  if (steps.video) save_video(media, video, label, referer);
  if (steps.ocr) media.ocr_downloaded_video_poster(video);
  if (steps.transcribe) {
    save_audio(media, video, label, referer);
    transcribe(media, video);
  }
  // The steps worked on a copy, so a cancellation on the way leaves the entity's old `video` as it
  // was.
  entity["video"] = video;
  record_enrichment(entry, enrichment_verdict(video, {.download_media = steps.download_media,
                                                      .ocr = steps.ocr,
                                                      .transcribe_audio = steps.transcribe}));
}

}  // namespace vemra::dy

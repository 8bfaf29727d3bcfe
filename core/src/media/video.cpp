/*
 * Fetches a post's video and poster into the folder that its owner names, and writes the outcome
 * into the video's record. Both video downloads share `with_downloaded_video`, which picks the
 * address, times the work and records a failure, and differ only in the function that names and
 * saves the file. Enriching a poster downloads it once and hands the same bytes to saving, text
 * recognition and description, and each of these steps can fail without stopping the next.
 */
#include "media/downloads.h"
#include "media/files.h"
#include "media/processor.h"
#include "media/records.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration MIN_VIDEO_LIMIT = 600s;
constexpr size_t MAX_POSTER_OCR_CHARS = 800;

// `download` takes the video's `MediaSource` and gives the saved file.
template <typename Download>
Json with_downloaded_video(const MediaProcessor& media, Json video, const VideoOwner& owner, Download&& download) {
  const std::string url = downloadable_video_url(video);
  // No attempt is made here, so the record gets no `download_ms`.
  if (url.empty()) {
    insert_value(video, "download_error", NO_VIDEO_URL);
    return video;
  }
  const Instant start = Clock::now();
  // The usual 25 s limit for one request becomes 600 s here, while a longer limit is kept.
  const MediaSource source{url, owner.referer, std::max(media.options().download_timeout, MIN_VIDEO_LIMIT)};
  // Otherwise a success would still carry the error of an earlier attempt.
  remove_value(video, "download_error");
  record_failure(video, "download_error", [&] { insert_path(video, "local_path", download(source)); });
  insert_value(video, "download_ms", millis_since(start));
  return video;
}

// Throws when the write fails, so `poster_local_path` is set only once the file is there. Callers
// wrap it in `record_failure`.
void save_poster(const MediaProcessor& media, Json& video, const VideoOwner& owner, std::string_view poster) {
  const Path path = named_file_path(media.media_dir(), owner.folder_label(), "post.jpg");
  write_file(path, poster);
  insert_path(video, "poster_local_path", path);
}

}  // namespace

// The view points into this owner, unless it is the literal, so it must not outlive the owner.
std::string_view VideoOwner::folder_label() const {
  if (!is_blank(label)) return label;
  if (!is_blank(fallback_label)) return fallback_label;
  return "video";
}

// Order is preference: the resolved address, the master, the plain one, then the two lists and
// last the candidates. Missing keys and values that are not text are passed over. With a blank
// `resolved_url` and an https `url`, the result is `url`.
std::string downloadable_video_url(const Json& video) {
  Json::array_t addresses;
  for (const char* key : {"resolved_url", "master_url", "url"}) addresses.push_back(member(video, key));
  for (const char* key : {"source_urls", "backup_urls"}) {
    std::ranges::copy(array_at(video, key), std::back_inserter(addresses));
  }
  for (const Json& candidate : array_at(video, "candidates")) addresses.push_back(member(candidate, "url"));

  for (const Json& address : addresses) {
    if (const auto url = as_string(address); url && is_downloadable(*url)) return std::string(trim(*url));
  }
  return "";
}

Json MediaProcessor::download_video_poster(Json video, const VideoOwner& owner) const {
  const std::string url = text_at(video, "poster_url");
  if (url.empty()) return video;
  const Instant start = Clock::now();
  record_failure(video, "poster_download_error", [&] {
    const std::string poster = download_bytes(url, owner.referer);
    // An empty reply is no exception in itself, so it is made one here to reach the record as an
    // error.
    if (poster.empty()) throw Error(NO_BYTES);
    save_poster(*this, video, owner, poster);
  });
  insert_value(video, "poster_download_ms", millis_since(start));
  return video;
}

Json MediaProcessor::download_video(Json video, const VideoOwner& owner) const {
  return with_downloaded_video(*this, std::move(video), owner, [&](const MediaSource& source) {
    return download_by_content(*this, source, owner.folder_label());
  });
}

Json MediaProcessor::download_video_file(Json video, const VideoOwner& owner) const {
  return with_downloaded_video(*this, std::move(video), owner, [&](const MediaSource& source) {
    // The suffix comes from the address, or is ".mp4" if that offers none. The name has to be the
    // same on each call, because an existing file is what spares the second download.
    Path path = named_file_path(media_dir_, owner.folder_label(), "video" + url_suffix(source.url, ".mp4"));
    download_once(*this, source, path);
    return path;
  });
}

Json MediaProcessor::enrich_video_poster(Json video, const VideoOwner& owner, bool describe) const {
  std::string poster;
  record_failure(video, "poster_download_error",
                 [&] { poster = download_bytes(text_at(video, "poster_url"), owner.referer); });
  // Reached without an error too: a video without a poster address gives no bytes, and its record
  // goes back unchanged.
  if (poster.empty()) return video;

  // Later steps use the bytes in memory, so a full disk costs only the saved copy.
  record_failure(video, "poster_save_error", [&] { save_poster(*this, video, owner, poster); });
  if (options_.ocr_enabled) {
    record_failure(video, "poster_ocr_error",
                   [&] { insert_value(video, "poster_ocr", shorten(ocr_image(poster), MAX_POSTER_OCR_CHARS)); });
  }
  if (describe && options_.vision_enabled) {
    const std::string prompt = "Describe the poster image for Xiaohongshu video: " + owner.fallback_label;
    record_failure(video, "poster_vision_error", [&] {
      insert_value(video, "poster_description", describe_image(poster, prompt, TOKENS_PER_DESCRIPTION));
    });
  }
  return video;
}

}  // namespace vemra

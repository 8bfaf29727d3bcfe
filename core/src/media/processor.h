#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "llm/backend.h"
#include "media/timing.h"
#include "util/path.h"

namespace vemra {

struct MediaOptions {
  // For one request. A video gets at least ten minutes.
  Duration download_timeout = 25s;
  // Never less than a minute.
  Duration transcribe_timeout = 30min;
  std::chrono::seconds max_audio = 20min;
  bool ocr_enabled = true;
  bool vision_enabled = true;
  bool transcribe_enabled = false;
  // The model that describes pictures, or null.
  SharedBackend vision_backend;
  // What the cloud service files a transcription under.
  std::string client_task_id;
};

inline constexpr uint32_t TOKENS_PER_DESCRIPTION = 180;

// The post that a video belongs to.
struct VideoOwner {
  // The first of these two that is not blank names the folder, else "video". The second is the post's title.
  std::string label;
  std::string fallback_label;
  std::string referer;

  std::string_view folder_label() const;
};

// The first http or https address among those that a video record can hold, trimmed, or "".
std::string downloadable_video_url(const Json& video);

// The media worker of one tool call: it downloads, reads, describes and transcribes, and keeps its files in one folder.
// A copy shares the timing record, and any number of threads may use one at once. An operation on records never
// fails: it writes each outcome into the record concerned. No host is checked and no size is limited.
class MediaProcessor {
 public:
  // Creates the folder.
  explicit MediaProcessor(Path media_dir, MediaOptions options = {});
  // Works in the "site_media" folder of a run's or a tool call's directory.
  static MediaProcessor for_run_dir(const Path& directory, MediaOptions options = {});

  const Path& media_dir() const { return media_dir_; }
  const MediaOptions& options() const { return options_; }
  TimingRecord& timing() const { return *timing_; }

  // A blank address gives no bytes, and a status that is not a success an error.
  std::string download_bytes(std::string_view url, std::string_view referer) const;

  // Pictures.

  // Keeps every record, adding `download_ms` and one of `local_path`, `download_error` and `save_error`.
  Json::array_t download_images(Json::array_t images, std::string_view label, std::string_view referer) const;
  // Downloads, drops empty and repeated pictures, and adds `ocr_text` and `vision_description` or their errors.
  Json::array_t enrich_images(Json::array_t images, std::string_view label, std::string_view referer,
                              bool describe) const;
  std::string describe_image(std::string_view image, std::string_view prompt, uint32_t max_tokens) const;
  // One request for up to four pictures. A picture that got no description has "".
  std::vector<std::string> describe_image_batch(std::span<const std::string_view> images) const;

  // Text in pictures. The first three write `ocr_text` or `ocr_error` (for the poster, `poster_ocr` or
  // `poster_ocr_error`) and give the engine's time.

  Duration ocr_cover_images(std::span<Json> cards, std::string_view referer) const;
  Duration ocr_downloaded_images(std::span<Json> images) const;
  Duration ocr_downloaded_video_poster(Json& video) const;
  std::string ocr_image(std::string_view image) const;

  // Videos. Each gives the updated record.

  // "post.jpg": `poster_local_path` or `poster_download_error`, and `poster_download_ms`.
  Json download_video_poster(Json video, const VideoOwner& owner) const;
  // Named for its content: `local_path` or `download_error`, and `download_ms`.
  Json download_video(Json video, const VideoOwner& owner) const;
  // The same as "video.mp4" or the like, which is not fetched again once it is there.
  Json download_video_file(Json video, const VideoOwner& owner) const;
  // Downloads, reads and describes the poster.
  Json enrich_video_poster(Json video, const VideoOwner& owner, bool describe) const;
  // The same, and then `transcript` or `transcript_error` when transcription is enabled.
  Json enrich_video(Json video, const VideoOwner& owner, bool describe) const;

  // Speech: by the cloud service for a user who is signed in, else by the local model. Each records the stage
  // "asr_transcribe". Addresses and paths go separate ways, so that no page can have a private file uploaded.

  // For a file that we saved.
  std::string transcribe_audio(const Path& file) const;
  // For an address from a post. It is only ever downloaded.
  std::string transcribe_audio_url(std::string_view url, std::string_view referer) const;
  // Unless the record has a transcript: `transcript` or `transcript_error` for its `local_path`, and `transcript_ms`.
  void transcribe_downloaded_video(Json& video) const;

 private:
  std::string ask_vision(std::string_view stage, std::string_view prompt, std::string_view image,
                         uint32_t max_tokens) const;

  void require_transcription(std::string_view source) const;
  std::string transcribe_file(const Path& file) const;
  std::string transcribe_in_cloud(const Path& file, Duration limit) const;

  Path media_dir_;
  MediaOptions options_;
  std::shared_ptr<TimingRecord> timing_ = std::make_shared<TimingRecord>();
};

}  // namespace vemra

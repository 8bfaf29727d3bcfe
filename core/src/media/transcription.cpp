/*
 * Turns speech into text, from a saved file or from an address that is first downloaded. Both ways
 * start the stage timer, check that transcription is enabled, and end in `transcribe_file`, which
 * chooses the cloud service or the local model. They throw on failure, while the methods that work
 * on a video's record go through `store_transcript`, which turns the exception into a key.
 */
#include "cloud/account.h"
#include "cloud/asr.h"
#include "formats/adts.h"
#include "media/downloads.h"
#include "media/local_speech/local_speech.h"
#include "media/processor.h"
#include "media/records.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration MIN_TRANSCRIBE_LIMIT = 60s;
constexpr const char* SHARED_AUDIO_FOLDER = "audio";

// Only a post's own folder has a fixed name for it. Elsewhere two transcriptions at once would swap their words.
Path audio_output_path(const Path& media_dir, const Path& source) {
  // Both paths are resolved first, so that a symbolic link or ".." cannot make a folder seem to
  // lie inside the root, or outside it. Neither has to exist in full.
  const Path root = fs::weakly_canonical(media_dir);
  const Path folder = fs::weakly_canonical(source).parent_path();
  const Path shared = root / SHARED_AUDIO_FOLDER;
  // With the root "m", "m/post/video.mp4" gives "m/post/audio.aac", while "m/video.mp4" and
  // "m/audio/x.mp4" each get a random name in "m/audio".
  if (is_within(folder, root) && folder != root && folder != shared) return folder / "audio.aac";
  return shared / fmt::format("audio-{}.aac", random_hex(12));
}

// Clears the error of an earlier attempt first, so that a success does not leave it behind. A
// blank transcript is no failure: it writes neither key.
template <typename Transcribe>
void store_transcript(Json& video, Transcribe&& transcribe) {
  remove_value(video, "transcript_error");
  record_failure(video, "transcript_error", [&] {
    const std::string transcript = transcribe();
    if (!is_blank(transcript)) insert_value(video, "transcript", transcript);
  });
}

}  // namespace

std::string MediaProcessor::transcribe_audio(const Path& file) const {
  // Started before the checks, so a call that is refused also counts as a run of the stage.
  const StageTimer timer(*timing_, "asr_transcribe");
  require_transcription(file.native());
  return transcribe_file(file);
}

std::string MediaProcessor::transcribe_audio_url(std::string_view url, std::string_view referer) const {
  const StageTimer timer(*timing_, "asr_transcribe");
  require_transcription(url);
  if (!is_downloadable(url)) throw Error(NO_VIDEO_URL);
  return transcribe_file(download_by_content(*this, {url, referer, options_.download_timeout}, SHARED_AUDIO_FOLDER));
}

void MediaProcessor::transcribe_downloaded_video(Json& video) const {
  if (non_blank_at(video, "transcript")) return;
  const auto file = non_blank_at(video, "local_path");
  if (!file) return insert_value(video, "transcript_error", "video local_path is missing");

  // Only an attempt is timed: a record that returned above gets no `transcript_ms`.
  const Instant start = Clock::now();
  store_transcript(video, [&] { return transcribe_audio(*file); });
  insert_value(video, "transcript_ms", millis_since(start));
}

Json MediaProcessor::enrich_video(Json video, const VideoOwner& owner, bool describe) const {
  const StageTimer timer(*timing_, "video_enrich_total");
  video = enrich_video_poster(std::move(video), owner, describe);
  // The presence of `resolved_url` decides, not its content.
  const std::string url = text_at(video, video.contains("resolved_url") ? "resolved_url" : "url");
  if (options_.transcribe_enabled && !url.empty()) {
    store_transcript(video, [&] { return transcribe_audio_url(url, owner.referer); });
  }
  return video;
}

void MediaProcessor::require_transcription(std::string_view source) const {
  if (!options_.transcribe_enabled) throw Error("video transcription is disabled for this media request");
  if (is_blank(source)) throw Error("audio source is required");
}

// Raises a shorter limit to a minute: 10 s becomes 60 s. The session is asked on each call, so
// signing in or out takes effect with the next transcription.
std::string MediaProcessor::transcribe_file(const Path& file) const {
  const Duration limit = std::max(options_.transcribe_timeout, MIN_TRANSCRIBE_LIMIT);
  if (auth_session().logged_in) return transcribe_in_cloud(file, limit);
  return transcribe_local_file(file, {.limit = limit, .max_audio = options_.max_audio});
}

std::string MediaProcessor::transcribe_in_cloud(const Path& file, Duration limit) const {
  const Path audio = audio_output_path(media_dir_, file);
  // Rounded up to whole seconds, so 61.2 s is passed on as 62 s.
  const auto length = std::chrono::ceil<std::chrono::seconds>(demux_aac_to_adts(file, audio, options_.max_audio));
  const CloudAsrResult result = transcribe_audio_file({audio, length, options_.client_task_id}, limit);
  // Reached only when the service has answered, so failed requests are missing from the two cloud
  // stages, though "asr_transcribe" counts them.
  timing_->record("cloud_asr_total", result.total);
  // A latency of zero is left out, as it would pull down the stage's average.
  if (result.provider_latency > 0s) timing_->record("cloud_asr_provider", result.provider_latency);
  return std::string(trim(result.transcript));
}

}  // namespace vemra

/*
 * Turns a media file into text through a helper process, and tells whether this computer is ready
 * to do so. A transcription finds the helper, has the model installed, resolves the path and then
 * takes the one worker slot of the process, all on a single time budget. The status is put
 * together from the same helper lookup and file check plus the shared installation progress, and
 * starts neither a download nor a helper.
 */
#include "media/local_speech/local_speech.h"

#include "async/semaphore.h"
#include "media/local_speech/installation.h"
#include "media/local_speech/worker.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr Duration STATUS_LIMIT = 30s;

struct WorkerSlot {
  FairLock turn;
  std::unique_ptr<AsrWorker> worker;
};

Path resolve_media_path(const Path& file) {
  std::error_code failure;
  // Gives an absolute path without symbolic links and fails if the file does not exist, so a bad
  // path is reported before a worker is taken.
  Path resolved = fs::canonical(file, failure);
  if (failure) throw SystemError(fmt::format("failed to resolve media path {}", file), failure.value());
  // The path travels to the helper inside JSON, which has to be valid UTF-8.
  if (!is_valid_utf8(resolved.native())) {
    throw Error("media path is not valid UTF-8: {}", repair_utf8(resolved.native()));
  }
  return resolved;
}

}  // namespace

std::string transcribe_local_file(const Path& file, const LocalSpeechLimits& limits) {
  const TimeBudget time = local_speech_time(limits.limit);
  // Looked up before the installation, so that a missing helper does not first cost a model
  // download.
  const auto helper = find_asr_helper();
  if (!helper) throw Error("local ASR helper is unavailable; reinstall vemra or set VEMRA_ASR_HELPER");
  const Path model_dir = with_context("failed to prepare the default local Whisper small model on first use",
                                      [&] { return install_asr_model(time); });
  const Path media = resolve_media_path(file);

  static WorkerSlot slot;
  const std::string overrun = fmt::format("after {}s", limits.limit / 1s);
  // Held until the function returns. The slot's worker may be touched only during this turn.
  const auto turn = time.spend("waiting for the local ASR worker", overrun, [] { return slot.turn.acquire(); });
  return time.spend("transcribing audio with local Whisper small", overrun, [&] {
    // Out of the slot while it works, so that a failure, a time-out or a cancellation ends it.
    auto worker = std::move(slot.worker);
    // A worker that is still running keeps the helper and model folder it was started with; the
    // current ones matter only for a new one.
    if (!worker || worker->has_exited()) worker = std::make_unique<AsrWorker>(*helper, model_dir);
    std::string transcript = worker->transcribe(media, limits.max_audio);
    slot.worker = std::move(worker);
    return transcript;
  });
}

std::string_view state_name(LocalAsrState state) {
  // Indexed by the enum's value, so the order must follow LocalAsrState. Failed, the last, reads
  // as "error".
  constexpr std::string_view NAMES[] = {"ready", "model_missing", "downloading", "helper_missing", "error"};
  return NAMES[static_cast<size_t>(state)];
}

void to_json(OrderedJson& json, const LocalAsrStatus& status) {
  json = {
      {"ready", status.state == LocalAsrState::Ready},
      {"state", state_name(status.state)},
      {"model_name", "Whisper small"},
      {"model_dir", status.model_dir.native()},
      {"downloaded_bytes", status.downloaded_bytes},
      {"total_bytes", status.total_bytes},
      {"error", status.error},
  };
}

LocalAsrStatus local_asr_status() {
  const ModelManifest manifest = load_model_manifest();
  LocalAsrStatus status{.model_dir = asr_model_dir(), .total_bytes = manifest.total_bytes()};
  const bool is_intact = invalid_model_files(manifest, status.model_dir, local_speech_time(STATUS_LIMIT)).empty();
  const InstallProgress progress = install_progress();
  status.downloaded_bytes = is_intact ? status.total_bytes : progress.downloaded_bytes;

  // The order decides what is reported when several things hold: a missing helper outranks an
  // intact model, and a running download outranks an earlier error. If no branch applies, the
  // state stays at its default, ModelMissing.
  if (!find_asr_helper()) {
    status.state = LocalAsrState::HelperMissing;
    status.error = "the bundled local ASR helper is unavailable";
  } else if (is_intact) {
    status.state = LocalAsrState::Ready;
  } else if (progress.active) {
    status.state = LocalAsrState::Downloading;
  } else if (progress.error) {
    status.state = LocalAsrState::Failed;
    status.error = progress.error;
  }
  return status;
}

}  // namespace vemra

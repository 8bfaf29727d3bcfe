/*
 * Puts the speech model's files in place and reports how far that has got. An installation waits
 * for its turn among threads, then among processes, and checks the folder against the manifest. If
 * a file is invalid, the whole set is downloaded into a staging folder, verified, and renamed into
 * the model folder. Progress lives in one shared value behind a mutex, so other threads can read
 * it while an installation runs.
 */
#include "media/local_speech/installation.h"

#include "async/semaphore.h"
#include "media/local_speech/model_download.h"
#include "media/local_speech/staging_folder.h"
#include "platform/file_lock.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

std::mutex progress_mutex;
InstallProgress shared_progress;

// The change runs with the mutex held, so it must not call install_progress or set_progress, which
// lock it again.
void update_progress(const std::function<void(InstallProgress&)>& change) {
  const std::lock_guard lock(progress_mutex);
  change(shared_progress);
}

void set_progress(InstallProgress value) {
  // Replaces the whole value, so fields the caller leaves out return to their defaults and an
  // earlier error is cleared.
  update_progress([&](InstallProgress& progress) { progress = std::move(value); });
}

Path resolve_model_dir() {
  const Path chosen = asr_model_dir();
  if (!chosen.has_relative_path()) throw Error("ASR model directory has no parent: {}", chosen);
  // Appending an empty name ends the path in a separator, which parent_path then drops. Both
  // "models/x" and "models/x/" thus end in "models/x", and the callers' parent_path gives "models"
  // in either case.
  return (fs::absolute(chosen) / "").parent_path();
}

FileLock acquire_install_lock(const Path& parent, const TimeBudget& time) {
  const Path path = parent / fmt::format(".{}.lock", ASR_MODEL_FOLDER);
  return time.spend("waiting for another ASR model installation", "waiting for model installation", [&] {
    return with_context(fmt::format("failed to lock ASR install path {}", path), [&] { return FileLock(path); });
  });
}

void download_all(const ModelManifest& manifest, const Path& folder) {
  uint64_t received = 0;
  for (const ModelFile& file : manifest.files) {
    // The count runs on across files: after a first file of 100 bytes, a 10-byte piece of the
    // second reports 110.
    download_verified(file, folder,
                      [&](uint64_t size) { set_progress({.active = true, .downloaded_bytes = received += size}); });
  }
}

void move_files(const ModelManifest& manifest, const Path& from, const Path& to) {
  make_directories(to);
  for (const ModelFile& file : manifest.files) {
    const Path target = to / file.name;
    // Renaming replaces an existing target but cannot cross file systems, which is why staging
    // happens in the parent of the model folder.
    with_context(fmt::format("failed to install ASR model file {}", target),
                 [&] { fs::rename(from / file.name, target); });
  }
}

void download_and_install(const ModelManifest& manifest, const Path& model_dir, const TimeBudget& time) {
  const auto verify = [&](const Path& folder, std::string_view complaint) {
    const std::vector<std::string> invalid = invalid_model_files(manifest, folder, time);
    if (!invalid.empty()) throw Error("{}: {}", complaint, join(invalid, ", "));
  };
  set_progress({.active = true});
  // Runs on failure too and resets only the active flag, so the byte count reached stays visible.
  // Declared before the staging folder, it runs after that folder has been removed.
  const ScopeExit stop([] { update_progress([](InstallProgress& progress) { progress.active = false; }); });

  const StagingFolder staging(model_dir.parent_path());
  time.spend("downloading the local ASR model", [&] { download_all(manifest, staging.path()); });
  verify(staging.path(), "downloaded Whisper small model is incomplete or corrupt");
  move_files(manifest, staging.path(), model_dir);
  verify(model_dir, "ASR model install completed with missing or invalid files");
}

Path install_under_locks(const TimeBudget& time) {
  static FairLock one_thread;
  const auto turn =
      time.spend("waiting for local ASR model setup", "waiting for model setup", [] { return one_thread.acquire(); });
  const ModelManifest manifest = load_model_manifest();
  Path model_dir = resolve_model_dir();
  const FileLock one_process = acquire_install_lock(model_dir.parent_path(), time);

  StagingFolder::remove_stale(model_dir);
  // Checked under both locks, so a caller that waited while another installed finds the files
  // intact and downloads nothing.
  if (!invalid_model_files(manifest, model_dir, time).empty()) download_and_install(manifest, model_dir, time);
  set_progress({.downloaded_bytes = manifest.total_bytes()});
  return model_dir;
}

}  // namespace

InstallProgress install_progress() {
  const std::lock_guard lock(progress_mutex);
  return shared_progress;
}

Path install_asr_model(const TimeBudget& time) {
  try {
    return install_under_locks(time);
  } catch (const std::exception& failure) {
    // Adds the error without touching the other fields, because a caller that ran out of time
    // waiting may fail while another thread is still downloading.
    update_progress([&](InstallProgress& progress) { progress.error = failure.what(); });
    throw;
  }
}

}  // namespace vemra

// Downloads that outlive the tool call that asked for them. The whole process runs one at a time, in the order of
// asking, and one that waits holds no thread. Each belongs to a run directory and to a generation, which a task's start
// or reply begins, and ends as soon as either is stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "async/broadcast.h"
#include "util/json.h"
#include "util/path.h"

namespace vemra {

class VemraRuntime;

uint64_t current_background_media_generation();
// For a task's run in `run_dir`.
uint64_t begin_background_media_generation(const Path& run_dir);
// Whether a run of this process began background media in `run_dir`. In any other run directory, a download that an
// item reads as on its way was left by an earlier process, and nothing carries it on.
bool began_background_media_in(const Path& run_dir);
// Stops every generation begun so far.
void cancel_all_background_media();
void cancel_background_media_for_run(const Path& run_dir);
bool background_media_is_stopped(uint64_t generation, const Path& run_dir);
// Stopping returns at once. After this wait, nothing that was stopped writes to its run directory any more.
void wait_for_stopped_background_media();

// The right to download the media of one note, which nobody else gets while it lives.
class NoteReservation;
using BackgroundVideoReservation = std::shared_ptr<const NoteReservation>;

// Null when the work is stopped, or the note is reserved already. Mark a note as loading only once this has succeeded.
[[nodiscard]] BackgroundVideoReservation reserve_background_video_download(uint64_t generation, const Path& run_dir,
                                                                           const std::string& note_id);

struct BackgroundDownload {
  // Downloads and records the outcome. It is cancelled when the work is stopped.
  std::function<void()> run;
  // Called when `run` was cancelled, failed or never began, to take back the note's marks.
  std::function<void()> call_off;
};

void start_background_download(BackgroundVideoReservation reservation, BackgroundDownload download);

// A note whose record background work has changed.
struct BackgroundMediaEvent {
  Path run_dir;
  std::string note_id;
};

void to_json(OrderedJson& json, const BackgroundMediaEvent& event);

void emit_background_media_event(const BackgroundMediaEvent& event);
Subscription<BackgroundMediaEvent> subscribe_background_media_events();

// While this lives, each reservation holds an `ActivityGuard` of `runtime`, so that the idle reaper leaves its tab
// alone. Destroying it stops all background media and waits for them.
class BackgroundMediaScope {
 public:
  explicit BackgroundMediaScope(VemraRuntime& runtime);
  BackgroundMediaScope(const BackgroundMediaScope&) = delete;
  ~BackgroundMediaScope();
};

}  // namespace vemra

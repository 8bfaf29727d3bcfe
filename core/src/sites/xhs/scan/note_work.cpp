/*
 * Runs OCR and transcription as tasks on copies of the note's JSON. A task does not write to the
 * note: it returns an update, which the join applies in the caller's flow, and then reports the
 * changed item. Semaphores limit how many tasks of each kind work at once.
 */
#include "sites/xhs/scan/note_work.h"

#include <algorithm>

#include "sites/xhs/page/runtime.h"
#include "util/log.h"

namespace vemra::xhs {
namespace {

// The presence of `poster_ocr` counts, not its content, so a poster without any text is not read
// twice.
bool has_unread_poster(const Json& entity) {
  const Json& video = member(entity, "video");
  return !text_at(video, "poster_local_path").empty() && !video.contains("poster_ocr");
}

bool has_saved_image(const Json& entity) {
  return std::ranges::any_of(array_at(entity, "images"),
                             [](const Json& image) { return !text_at(image, "local_path").empty(); });
}

}  // namespace

void NoteWork::spawn_note_ocr(const Json& item, const NoteLabel& note) {
  const Json& entity = member(item, "entity");
  if (!is_ok(item) || !(has_saved_image(entity) || has_unread_poster(entity))) {
    // Reported although nothing was started, so that the progress does not wait for this note.
    return progress_.ocr_completed(note);
  }
  ocr_tasks_.emplace_back(note.index, Task([this, entity, note] { return recognise(entity, note); }));
}

void NoteWork::spawn_note_transcribe(const Json& item, const NoteLabel& note) {
  const Json& video = member(item, "entity", "video");
  if (!is_ok(item) || !non_blank_at(video, "local_path") || non_blank_at(video, "transcript")) return;
  transcribe_tasks_.emplace_back(note.index, Task([this, video] { return transcribe(video); }));
}

void NoteWork::join_note_ocr(std::span<ScannedNote> notes, const Changed& changed) {
  // Moving the tasks out empties the list, so a second join has nothing to wait for.
  join(std::move(ocr_tasks_), notes, changed);
}

void NoteWork::join_note_transcribe(std::span<ScannedNote> notes, const Changed& changed) {
  join(std::move(transcribe_tasks_), notes, changed);
}

NoteWork::Update NoteWork::recognise(Json entity, const NoteLabel& note) {
  // The permit comes before the start is reported and timed, so time spent queueing is not counted
  // as OCR.
  const auto permit = ocr_permits_.acquire();
  progress_.ocr_started(note);
  const int64_t started_ms = progress_.elapsed_ms();

  Json::array_t images = array_at(entity, "images");
  Duration predict = media_->ocr_downloaded_images(images);
  Json fields = {{"image_count", images.size()}, {"images", images}};
  // `video` is written back only if the poster was read here; otherwise the update leaves it out.
  if (has_unread_poster(entity)) {
    predict += media_->ocr_downloaded_video_poster(entity["video"]);
    fields["video"] = std::move(entity["video"]);
  }

  const WorkSpan span{started_ms, progress_.elapsed_ms()};
  progress_.ocr_completed(note);
  return [fields = std::move(fields), span, predict](ScannedNote& scanned) {
    // Replaces `images` and `video` as wholes, with copies from when the task was started.
    scanned.item["entity"].update(fields);
    scanned.timing.ocr = span;
    scanned.timing.predict_ms = to_millis(predict);
  };
}

NoteWork::Update NoteWork::transcribe(Json video) {
  const auto permit = transcribe_permits_.acquire();
  const int64_t started_ms = progress_.elapsed_ms();
  media_->transcribe_downloaded_video(video);

  // Only the transcript's own keys go back, since OCR may have changed the others meanwhile.
  return [video = std::move(video), span = WorkSpan{started_ms, progress_.elapsed_ms()}](ScannedNote& scanned) {
    Json& target = scanned.item["entity"]["video"];
    for (const char* key : {"transcript", "transcript_error", "transcript_ms"}) {
      // Erased first, so that a key which this attempt did not set does not survive from before.
      target.erase(key);
      if (video.contains(key)) target[key] = video[key];
    }
    scanned.timing.transcription = span;
  };
}

void NoteWork::join(Tasks tasks, std::span<ScannedNote> notes, const Changed& changed) {
  for (auto& [index, task] : tasks) {
    // The index was fixed at the start, so `notes` must be the whole series in its original order.
    ScannedNote& note = notes[index];
    // A failed task is logged and its note not reported as changed; the remaining tasks are still
    // joined.
    if (log_failure("work on a note failed", [&] { task.get()(note); })) changed(note.item);
  }
}

}  // namespace vemra::xhs

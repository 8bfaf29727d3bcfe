#pragma once

#include <optional>

#include "sites/xhs/page/note_reader.h"
#include "sites/xhs/scan/background_videos.h"
#include "sites/xhs/scan/call.h"

namespace vemra::xhs {

// What `search`, `author_scan` and `get_notes` have in common, from before they touch the page until they answer.
class Scan {
 public:
  Scan(const XhsCall& call, const ScanOptions& options);
  Scan(const Scan&) = delete;

  const XhsCall& call;
  const ScanOptions options;
  // There when the options need it.
  const std::optional<MediaProcessor> media;
  XhsPageRuntime runtime;

  // OCR and transcription are never among them: see `NoteWork`.
  ReadNoteOptions read_options() const;

  // These take an item {ok, entity}.

  void remember(const Json& item) const;
  void archive(const Json& item) const;
  // For a note that has just been read: both of the above, showing its video as loading if that comes later.
  void keep(const Json& item);
  void start_background_video(Json& item);

  // Completes `payload`, which has `notes` and the tool's own part of `sampling`, writes the media manifest and the
  // artifact, and gives the model's lean answer.
  Json answer(Json payload, ArtifactInfo artifact) const;

 private:
  Json media_timing() const;
  void attach_media_manifest(Json& payload) const;

  std::optional<BackgroundVideos> background_videos_;
};

}  // namespace vemra::xhs

#pragma once

#include <cstdint>
#include <string>

#include "sites/xhs/entities/note.h"
#include "sites/xhs/page/note_overlay.h"

namespace vemra::xhs {

struct ReadNoteOptions {
  // The history's level for this read, which is the caller's to record.
  std::string level = "lite";
  // For what the page does not give.
  std::string poster_url_fallback;
  std::string note_id_fallback;
  // How long the body must have been there. The page waits a second in any case.
  int64_t settle_ms = 0;
  size_t max_images = 12;
  // Describes the pictures, or the poster.
  bool include_media = false;
  bool download_media = false;
  // Otherwise only the poster is downloaded.
  bool download_video = true;
  // Both work on what was downloaded.
  bool ocr = false;
  bool transcribe_audio = false;
};

// Opens the card, again if another note comes up, and extracts the note. An empty locator reads the note that is open.
// Gives {ok, entity, open, perf}, and on failure `error` and diagnostics. A note other than the wanted one is a
// failure.
Json read_note_with_options(XhsPageRuntime& runtime, const CardLocator& locator, ReadNoteOptions options,
                            Duration wait);

// Reads the note that is open, waiting at most `wait` for its content, and does the media work that `options` ask for.
XhsNote extract_note_with_options(XhsPageRuntime& runtime, const ReadNoteOptions& options, Duration wait);

}  // namespace vemra::xhs

// The media work of a note read. Its failures are written into the note and never fail the read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sites/xhs/page/note_reader.h"

namespace vemra::xhs {

// The picture addresses of the open note.
std::vector<std::string> collect_carousel_images(const XhsPageRuntime& runtime, int64_t max_images);

// Enriches, downloads, reads and transcribes as `options` ask, and adds the time of each stage to `perf`.
void process_note_media(const XhsPageRuntime& runtime, XhsNote& note, const ReadNoteOptions& options, Json& perf);

}  // namespace vemra::xhs

// The record under which a scanned note is kept in the run's archive, and which the window shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "agent/tool/context.h"

namespace vemra::xhs {

// How deeply every scan reads its notes.
inline constexpr std::string_view SCAN_LEVEL = "deep";

// For an item {ok, entity}. Its `media` are the files that are really there. Empty for a note without an id.
std::optional<Json> note_data_record(const Json& item, const ToolContext& context);

// A path outside the run directory stays as it is.
std::string run_relative_path(const Path& path, const Path& run_dir);
// At most 90 chars on one line, never cut inside an emoji.
std::string note_excerpt(std::string_view content);

// Both change the record's video. An empty text removes its key, and a record without a video stays as it is.
void set_note_record_video_status(Json& record, std::string_view status, std::string_view error = "");
// A record without a video gets one, as its cover.
void set_note_record_video_file(Json& record, const std::string& src);

}  // namespace vemra::xhs

// The pictures, videos and posters of the notes that a scan has read, and what became of each download.
#pragma once

#include "util/json.h"
#include "util/path.h"

namespace vemra {
class ToolContext;
}

namespace vemra::xhs {

// Adds the assets of a note result {ok, entity}: its pictures, then its video, then its poster. A failed or stale read
// has none. Each is {note_id, type, role, index, local_path, size_bytes, width, height, duration_s, codec, source_url,
// resolved_url_status, download_status, download_error, download_ms}. Relative paths count from `base`.
void collect_note_media_assets(const Json& note_result, const Path& base, Json::array_t& assets);

// Writes "media_manifest.json" into the call's directory and registers it as an artifact. Gives its full path.
Path write_media_manifest_file(const ToolContext& context, const Json::array_t& assets);

}  // namespace vemra::xhs

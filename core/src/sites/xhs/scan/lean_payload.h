// The lean copies of the site's scans; see sites/common/lean_artifact.h.
#pragma once

#include <optional>

#include "agent/tool/context.h"

namespace vemra::xhs {

// Drops the bookkeeping, and keeps of each note its texts, its counts, and the start of its OCR text and transcript.
// `filters` stays only when they could not be applied, so that unfiltered notes are not taken for filtered ones.
void lean_scan_payload(Json& payload);
void lean_preview_cards(Json& payload);

// {ok: false, error, changed, active}, each only where it applies. Empty when no filters were asked for.
std::optional<Json> compact_filter_result(const Json& result);

// Both write `payload` as an artifact and give its lean form, which lacks the pointer if the write failed.
Json publish_scan(const ToolContext& context, Json payload, ArtifactInfo artifact);
Json publish_preview(const ToolContext& context, Json payload, ArtifactInfo artifact);

// The label is "xhs_CATEGORY_SUBJECT".
ArtifactInfo scan_artifact(std::string_view category, std::string_view subject, std::string title);

}  // namespace vemra::xhs

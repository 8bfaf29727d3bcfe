// The media work of one call, whose files go to "site_media" in the call's directory.
#pragma once

#include <optional>

#include "media/processor.h"
#include "sites/xhs/page/runtime.h"
#include "sites/xhs/scan/call.h"

namespace vemra::xhs {

struct MediaWanted {
  bool download = false;
  bool transcribe = false;
};

// Empty when neither is wanted.
std::optional<MediaProcessor> media_for(const XhsCall& call, MediaWanted wanted);
XhsPageRuntime runtime_with(const PageSession& page, const std::optional<MediaProcessor>& media);

// For a preview: gives each card in the array its cover's `ocr_text` or `ocr_error`.
void ocr_card_covers(const ToolContext& context, Json& cards);

}  // namespace vemra::xhs

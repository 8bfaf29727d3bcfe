// The media work of one call, whose files go to "site_media" in the call's directory.
#pragma once

#include <optional>
#include <string_view>

#include "agent/tool/context.h"
#include "llm/backend.h"
#include "media/processor.h"

namespace vemra {

struct MediaWanted {
  bool download = false;
  bool transcribe = false;
  // Reading the text in pictures, which needs no other media.
  bool ocr = false;
};

// Empty when none is wanted. `vision` is the model that describes pictures, or null.
std::optional<MediaProcessor> call_media(const ToolContext& context, const SharedBackend& vision, MediaWanted wanted);

// For a preview: gives each card in the array its cover's `ocr_text` or `ocr_error`. The covers are fetched with
// `referer`, and the call's statistics get "ocr.json".
void ocr_card_covers(const ToolContext& context, Json& cards, std::string_view referer);

}  // namespace vemra

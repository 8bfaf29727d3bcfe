/*
 * Sets up the media work of a call: a processor for its directory if one is needed, a page runtime
 * that can use it, and text recognition for the covers of a preview.
 */
#include "sites/xhs/scan/call_media.h"

#include "sites/common/results.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/scan/statistics.h"

namespace vemra::xhs {

// Transcription alone is enough to get a processor, even when no download is wanted.
std::optional<MediaProcessor> media_for(const XhsCall& call, MediaWanted wanted) {
  if (!wanted.download && !wanted.transcribe) return std::nullopt;
  return MediaProcessor::for_run_dir(call_directory(call.context),
                                     {.transcribe_enabled = wanted.transcribe, .vision_backend = call.backend});
}

// The runtime gets a pointer into the caller's `media`, which must stay in place for as long as
// the runtime uses it. Without a processor the pointer is null.
XhsPageRuntime runtime_with(const PageSession& page, const std::optional<MediaProcessor>& media) {
  return XhsPageRuntime(page, media ? &*media : nullptr);
}

void ocr_card_covers(const ToolContext& context, Json& cards) {
  // Anything but an array is left alone and reports no progress. An empty array still reports a
  // start and a finish, with a count of 0.
  if (!cards.is_array()) return;
  const size_t count = cards.size();
  context.report_progress({ToolProgressPhase::Ocr, ToolProgressStatus::ItemStarted, 0, count});
  const MediaProcessor media = MediaProcessor::for_run_dir(call_directory(context));
  const Instant start = Clock::now();
  const Duration predict = media.ocr_cover_images(cards.get_ref<Json::array_t&>(), xhs_home_url());
  write_cover_ocr_perf(context, count, predict, Clock::now() - start);
  context.report_progress({ToolProgressPhase::Ocr, ToolProgressStatus::Finished, count, count});
}

}  // namespace vemra::xhs

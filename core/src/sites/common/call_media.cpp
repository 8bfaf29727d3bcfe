#include "sites/common/call_media.h"

#include "sites/common/call_stats.h"
#include "sites/common/results.h"

namespace vemra {

std::optional<MediaProcessor> call_media(const ToolContext& context, const SharedBackend& vision, MediaWanted wanted) {
  if (!wanted.download && !wanted.transcribe && !wanted.ocr) return std::nullopt;
  return MediaProcessor::for_run_dir(call_directory(context),
                                     {.transcribe_enabled = wanted.transcribe, .vision_backend = vision});
}

void ocr_card_covers(const ToolContext& context, Json& cards, std::string_view referer) {
  if (!cards.is_array()) return;
  const size_t count = cards.size();
  context.report_progress({ToolProgressPhase::Ocr, ToolProgressStatus::ItemStarted, 0, count});
  const MediaProcessor media = MediaProcessor::for_run_dir(call_directory(context));
  const Instant start = Clock::now();
  const Duration predict = media.ocr_cover_images(cards.get_ref<Json::array_t&>(), referer);
  write_cover_ocr_stats(context, count, predict, Clock::now() - start);
  context.report_progress({ToolProgressPhase::Ocr, ToolProgressStatus::Finished, count, count});
}

}  // namespace vemra

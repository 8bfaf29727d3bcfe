#include "sites/common/short_video/enrichment_verdict.h"

namespace vemra {

std::optional<EnrichmentFailure> enrichment_verdict(const Json& media, const MediaAsked& asked) {
  const auto present = [&](std::string_view key) { return non_blank_at(media, key).has_value(); };
  const auto failed = [&](std::string_view reason, std::string_view key) {
    return EnrichmentFailure{std::string(reason), text_at(media, key)};
  };
  if (asked.download_media && present("download_error")) return failed("media_download_failed", "download_error");
  if ((asked.download_media || asked.ocr) && present("poster_download_error"))
    return failed("poster_download_failed", "poster_download_error");
  if (asked.ocr && present("poster_ocr_error")) return failed("poster_ocr_failed", "poster_ocr_error");
  if (asked.ocr && !present("poster_local_path"))
    return EnrichmentFailure{"poster_ocr_failed", "downloaded poster was not available for OCR"};
  if (asked.transcribe_audio && !present("transcript")) {
    return EnrichmentFailure{"transcription_failed",
                             present("transcript_error") ? text_at(media, "transcript_error") : "transcript was empty"};
  }
  return std::nullopt;
}

void record_enrichment(Json& entry, const std::optional<EnrichmentFailure>& failure) {
  if (!failure) {
    entry["enrichment"] = {{"ok", true}};
    return;
  }
  entry["ok"] = false;
  entry["reason"] = failure->reason;
  entry["enrichment"] = {{"ok", false}, {"reason", failure->reason}, {"error", failure->error}};
}

}  // namespace vemra

// What a video's media work comes to, once its steps have written their outcomes into the media record.
#pragma once

#include <optional>
#include <string>

#include "util/json.h"

namespace vemra {

struct MediaAsked {
  bool download_media = false;
  bool ocr = false;
  bool transcribe_audio = false;
};

struct EnrichmentFailure {
  std::string reason;
  std::string error;
};

// The first that applies: "media_download_failed" for a `download_error` of a download that was asked for,
// "poster_download_failed" for a `poster_download_error` when the files or their text were asked for,
// "poster_ocr_failed" for a `poster_ocr_error` or a poster that is missing for OCR, and "transcription_failed" for a
// missing `transcript`, with its `transcript_error` or "transcript was empty". Blank members count as missing.
std::optional<EnrichmentFailure> enrichment_verdict(const Json& media, const MediaAsked& asked);

// Writes the verdict into the video's entry: {enrichment: {ok: true}}, or `ok` false, `reason` and `enrichment` with
// {ok: false, reason, error}.
void record_enrichment(Json& entry, const std::optional<EnrichmentFailure>& failure);

}  // namespace vemra

// Reading the text in pictures. This build has no engine, so every picture is answered with an error that says so.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "async/clock.h"
#include "util/json.h"

namespace vemra {

struct OcrResult {
  std::string text;
  std::optional<std::string> error;
};

struct OcrBatch {
  // In the order of the pictures.
  std::vector<OcrResult> results;
  Duration predict_time{};
};

OcrBatch ocr_images_bytes(std::span<const std::string_view> images);
// The engine and the machine, for statistics files.
Json ocr_diagnostics();

}  // namespace vemra

/*
 * Stands in for text recognition in a build without an engine: each picture gets the same error,
 * and the diagnostics give that message as the runtime.
 */
#include "media/ocr.h"

#include "formats/image.h"
#include "platform/machine_info.h"

namespace vemra {
namespace {

constexpr const char* NO_ENGINE = "ocr unavailable: this build has no OCR engine";

}  // namespace

OcrBatch ocr_images_bytes(std::span<const std::string_view> images) {
  // Callers match results to pictures by index, so there must be one for each. No pictures give no
  // results, and the predict time stays zero.
  return {.results = std::vector(images.size(), OcrResult{.error = NO_ENGINE})};
}

Json ocr_diagnostics() {
  const MachineInfo& machine = machine_info();
  return {
      {"build", "release"},
      {"execution_provider", "none"},
      {"image_batch_size", 1},
      {"machine",
       {
           {"arch", machine.arch},
           {"cpu_count", machine.cpu_count},
           {"cpu_model", machine.cpu_model},
           {"memory_total_mb", machine.memory_total_mb},
           {"os", machine.os},
       }},
      {"max_decode_alloc_bytes", 96 << 20},
      {"max_image_pixels", MAX_IMAGE_PIXELS},
      {"model", "PP-OCRv6_tiny (det+rec, ONNX)"},
      {"region_batch_size", 16},
      {"runtime", NO_ENGINE},
  };
}

}  // namespace vemra

// The files of the local speech model: what they must be, where they lie, and whether they are intact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "async/time_budget.h"
#include "util/path.h"

namespace vemra {

inline constexpr std::string_view ASR_MODEL_FOLDER = "sherpa-onnx-whisper-small-int8";

struct ModelFile {
  std::string name;
  std::string url;
  uint64_t size = 0;
  std::string sha256;
};

struct ModelManifest {
  // In the order in which they are checked and downloaded.
  std::vector<ModelFile> files;

  uint64_t total_bytes() const;
};

// The built-in manifest.json, or the file of the same form that VEMRA_ASR_MODEL_MANIFEST names.
ModelManifest load_model_manifest();
// VEMRA_ASR_MODEL_DIR, else a folder under "models" in the data folder.
Path asr_model_dir();
TimeBudget local_speech_time(Duration limit);

// The names of the files in `folder` that are missing or differ from the manifest. Contents are read only once all
// sizes are right, and not again while the files last found intact are unchanged.
std::vector<std::string> invalid_model_files(const ModelManifest& manifest, const Path& folder, const TimeBudget& time);

}  // namespace vemra

// Speech recognition on this computer, by Whisper small in a helper process.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "async/clock.h"
#include "util/json.h"
#include "util/path.h"

namespace vemra {

struct LocalSpeechLimits {
  // For everything: installing the model, waiting for other transcriptions, and this one.
  Duration limit;
  std::chrono::seconds max_audio;
};

// The words in a sound or video file, never blank. The first call installs the model. All calls take turns at one
// helper, which keeps the model loaded between them.
std::string transcribe_local_file(const Path& file, const LocalSpeechLimits& limits);

enum class LocalAsrState { Ready, ModelMissing, Downloading, HelperMissing, Failed };

// "ready", "model_missing", "downloading", "helper_missing" or "error"
std::string_view state_name(LocalAsrState state);

struct LocalAsrStatus {
  LocalAsrState state = LocalAsrState::ModelMissing;
  Path model_dir;
  uint64_t downloaded_bytes = 0;
  uint64_t total_bytes = 0;
  std::optional<std::string> error;
};

void to_json(OrderedJson& json, const LocalAsrStatus& status);

LocalAsrStatus local_asr_status();

}  // namespace vemra

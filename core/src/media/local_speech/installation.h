#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "media/local_speech/model.h"

namespace vemra {

// Of this process's current or last installation.
struct InstallProgress {
  bool active = false;
  uint64_t downloaded_bytes = 0;
  std::optional<std::string> error;
};

InstallProgress install_progress();

// Gives the folder of the verified model, which it first downloads unless every file is intact. Threads and processes
// take turns, so that only one of them downloads, and the folder changes only once all files have been verified.
Path install_asr_model(const TimeBudget& time);

}  // namespace vemra

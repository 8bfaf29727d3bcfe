// The helper program that runs the speech model. speech/README.md describes what the two say to each other.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/child_process.h"

namespace vemra {

// VEMRA_ASR_HELPER if that is a file, else "vemra-asr" beside this program.
std::optional<Path> find_asr_helper();

// One running helper, which is killed when this is destroyed.
class AsrWorker {
 public:
  // Does not wait for the model to load.
  AsrWorker(const Path& helper, const Path& model_dir);

  bool has_exited() const { return process_.exit_status().has_value(); }
  // Never blank. After any failure the worker may be out of step, and must not be asked again.
  std::string transcribe(const Path& file, std::chrono::seconds max_audio);

 private:
  ChildProcess process_;
  uint64_t last_id_ = 0;
};

}  // namespace vemra

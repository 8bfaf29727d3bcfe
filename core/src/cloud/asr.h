// Speech recognition by the cloud service.
#pragma once

#include <chrono>
#include <string>

#include "async/clock.h"
#include "util/error.h"
#include "util/path.h"

namespace vemra {

struct AudioFile {
  // Its extension decides the content type.
  Path path;
  std::chrono::seconds length{};
  // What the service files the transcription under.
  std::string client_task_id;
};

struct CloudAsrResult {
  // As it came, and possibly empty.
  std::string transcript;
  Duration total{};
  // The recognition engine's own time, as the service reports it.
  Duration provider_latency{};
};

// The service will not transcribe for this account. Nothing has been uploaded.
class CloudAsrAccessRejected : public Error {
 public:
  using Error::Error;
};

// Uploads the audio and waits for its transcript. All stages share one time limit. No error names an address, because
// that of the upload carries a signature.
CloudAsrResult transcribe_audio_file(const AudioFile& audio, Duration limit);

}  // namespace vemra

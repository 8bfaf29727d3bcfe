#pragma once

#include <chrono>
#include <string_view>

#include "util/path.h"

namespace vemra {

// A dictation from the page, checked and kept in a temporary file that only its owner can read. Destroying it deletes
// the file.
class VoiceRecording {
 public:
  explicit VoiceRecording(std::string_view wav_base64);
  VoiceRecording(const VoiceRecording&) = delete;
  ~VoiceRecording() { remove(); }

  const Path& path() const { return path_; }
  std::chrono::seconds length() const { return length_; }

 private:
  void save(std::string_view wav);
  void remove() const;

  std::chrono::seconds length_;
  Path path_;
};

}  // namespace vemra

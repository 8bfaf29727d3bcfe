#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/tls_server.h"

namespace vemra::test {

// Local speech recognition in miniature: a manifest of four small files on a model host, and a shell script for the
// helper. Creating it sets VEMRA_ASR_MODEL_MANIFEST and VEMRA_ASR_HELPER. To spoil the download of the second file,
// serve `DECODER_HOST` anew.
class LocalSpeech {
 public:
  static constexpr const char* DECODER_HOST = "decoder.models.example.test";
  static constexpr const char* DECODER_URL = "https://decoder.models.example.test/small-decoder.int8.onnx";
  static constexpr size_t FILE_BYTES = 1000;
  static constexpr const char* TRANSCRIPT = "heard locally";

  explicit LocalSpeech(TlsServer& server);
  // Ends the helpers that still run.
  ~LocalSpeech();

  // What each of the files holds.
  static std::string content() { return std::string(FILE_BYTES, 'm'); }
  static Path model_dir();
  size_t downloads() const { return host_.requests().size(); }

  // What the helper runs for each request from now on, in place of answering `TRANSCRIPT`. It has the request's `$id`,
  // and `answer MEMBERS` prints a response.
  void on_request(std::string_view shell_code);
  // In order of starting.
  std::vector<pid_t> helpers() const;
  // The lines that they were sent.
  std::vector<Json> requests() const;

 private:
  Hosting host_;
};

}  // namespace vemra::test

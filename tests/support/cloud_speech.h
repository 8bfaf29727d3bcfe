#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/cloud_service.h"

namespace vemra::test {

// Plays the cloud service's speech recognition, and the storage host that takes its uploads. To make a stage fail, take
// its endpoint over with `CloudService::serve`.
class CloudSpeech {
 public:
  static constexpr const char* STORAGE_HOST = "storage.example.test";
  // Part of every upload address.
  static constexpr const char* SIGNATURE = "signature-of-the-upload";

  struct Upload {
    // The body of the request for the upload address.
    Json announcement;
    // The audio is its body.
    Request put;
  };

  CloudSpeech(TlsServer& server, CloudService& cloud);

  // The outcome of every transcription from now on.
  void transcribe_as(std::string transcript);
  void transcribe_with(std::function<std::string(const std::string& audio)> recognise);
  void fail_with(std::string error);
  // How many polls of a task are answered "running" first. None by default.
  void take_polls(int count);

  // In order of arrival.
  std::vector<Upload> uploads() const;

 private:
  struct State;

  // The service may outlive this, and keeps our handlers.
  std::shared_ptr<State> state_;
  Hosting storage_;
};

}  // namespace vemra::test

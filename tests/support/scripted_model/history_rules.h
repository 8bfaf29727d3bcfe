#pragma once

#include <map>
#include <string>

#include "support/scripted_model/services.h"

namespace vemra::test {

// What the real services demand of a history.
class HistoryRules {
 public:
  // Gives the tool calls their ids and notes the reasoning that goes with them. Answers the proof of that reasoning.
  std::string issue(const ModelService& service, Reply::Content& content);
  // Throws the reason for a refusal.
  void check(const ModelCall& call) const;

 private:
  struct Owed {
    std::string_view service;
    std::string reasoning;
  };

  void check_reasoning(const ModelCall& call, const SeenMessage& message) const;

  // By the id of the tool call.
  std::map<std::string, Owed> owed_;
};

}  // namespace vemra::test

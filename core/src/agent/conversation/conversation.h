#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "llm/message.h"
#include "util/path.h"

namespace vemra {

// The runs of one task as a chat: a directory with `conversation.json` and a run directory for each turn. Nothing is
// locked, so load it afresh for each use and record its runs one after another.
struct Conversation {
  // One finished turn.
  struct Run {
    std::string user;
    Path run_dir;
    std::string status;
    uint64_t timestamp_ms = 0;
    // The answer, where `report.md` does not hold it.
    std::optional<std::string> assistant_fallback;
  };

  // The directory's name.
  std::string id;
  Path dir;
  std::optional<std::string> model;
  uint64_t created_at_ms = 0;
  uint64_t updated_at_ms = 0;
  // Oldest first.
  std::vector<Run> runs;

  // Both fail when the file cannot be written or read.
  static Conversation create_at(const Path& dir, std::optional<std::string> model);
  static Conversation load(const Path& dir);

  // "turn-02_MESSAGE", not yet created.
  Path next_turn_dir(std::string_view user) const;
  // Adds a turn and stores the conversation. A write that fails is only logged.
  void record_run(std::string user, std::string assistant_fallback, const Path& run_dir, std::string status);

  // Tells the model where the earlier runs are and which posts they read.
  std::string context_note() const;
  // The earlier turns for the model: each request with its answer, or with its steps if it was cut short.
  std::vector<Message> chat_messages() const;
};

}  // namespace vemra

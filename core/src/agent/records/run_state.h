#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "agent/tool/artifact.h"
#include "util/json.h"

namespace vemra {

// What a run has done and produced, in memory only. Any thread may use it.
class RunState {
 public:
  void note_assistant_step(uint32_t step, std::string_view text, Json tool_calls);
  void note_tool_call(uint32_t step, std::string_view tool, const Json& input);
  void note_tool_result(uint32_t step, std::string_view tool, const Json& input, std::string_view summary,
                        double seconds);
  // Gives the record its key. `entity` is the post or page that the file is about, if any.
  void record_artifact(ArtifactRecord record, const Json& entity = {});

  // In the order of their keys.
  std::vector<ArtifactRecord> artifact_records() const;
  // The latest entries, oldest first.
  std::deque<Json> journal() const;
  // The latest description of each entity, by its id or address.
  std::map<std::string, Json> entities() const;

 private:
  void append_event(Json entry);

  mutable std::mutex mutex_;
  std::deque<Json> events_;
  std::map<std::string, ArtifactRecord> artifacts_;
  std::map<std::string, Json> entities_;
};

}  // namespace vemra

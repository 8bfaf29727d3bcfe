#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/records/status_record.h"
#include "agent/tool/result.h"

namespace vemra {

// Keeps `tool.json` and `output.json` in the directory of one tool call. With an error text the call is "failed", else
// "completed"; one that is dropped unfinished is "interrupted". A write that fails is an error.
class ToolCallRecorder {
 public:
  static ToolCallRecorder start(const Path& dir, std::string_view tool_name, const Json& input);
  // For a site's command that runs outside the agent loop. It writes into `dir` itself.
  static ToolCallRecorder start_standalone(const Path& dir, std::string_view site, std::string_view command,
                                           std::string_view tool_name, const Json& input);

  const Path& dir() const { return dir_; }
  int64_t elapsed_ms() const { return manifest_.elapsed_ms(); }

  void finish_blocks(const std::vector<ToolResultBlock>& blocks, int64_t duration_ms,
                     const std::optional<std::string>& error = {});
  void finish_output(const Json& output, int64_t duration_ms, const std::optional<std::string>& error = {});
  // Without an `output.json`.
  void finish_manifest(int64_t duration_ms, const std::optional<std::string>& error = {});

 private:
  ToolCallRecorder(const Path& dir, Json manifest);

  Path dir_;
  StatusRecord manifest_;
};

// The blocks that a call in the agent loop recorded. Empty when they are missing or damaged.
std::optional<std::vector<ToolResultBlock>> read_tool_output(const Path& tool_dir);

}  // namespace vemra

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "agent/tool/progress.h"
#include "util/json.h"

namespace vemra {

// Steps count from 1, and a forced summary's requests continue the count.
namespace agent_event {

struct RunStarted {
  std::string run_id;
  std::string task;
  // "PROVIDER:MODEL"
  std::string label;
};

struct StepStarted {
  uint32_t step = 0;
};

struct AssistantText {
  std::string text;
  uint32_t step = 0;
};

struct Thinking {
  std::string text;
  uint32_t step = 0;
};

// Which call an event is about. `tool_call_dir` (records/run_dirs.h) gives the directory of its record.
struct ToolCallId {
  std::string call_id;
  std::string name;
  uint32_t step = 0;
  // Its place among the step's calls, from 1.
  uint32_t sequence = 0;
};

struct ToolCallStarted : ToolCallId {
  // The effective input.
  Json input;
  // How often the run has made this very call, this time included.
  uint32_t repeat_count = 0;
};

struct ToolProgress : ToolCallId {
  ToolProgressEvent progress;
};

// Sent once the call's record is finished.
struct ToolCallFinished : ToolCallId {
  static constexpr size_t MAX_SUMMARY_CHARS = 240;

  // The beginning of the result.
  std::string summary;
  std::optional<std::string> error;
  Json input;
  // The blocks as `output.json` holds them, less the data of images.
  Json output;
  int64_t duration_ms = 0;
};

// A model error, or a forced summary that did not finish, has ended the run. No `RunFinished` follows.
struct Notice {
  std::string message;
  uint32_t step = 0;
};

struct RunFinished {
  std::string run_id;
  std::string final_text;
  std::optional<std::string> degraded_reason;
  uint32_t steps = 0;
  bool partial = false;
};

}  // namespace agent_event

using AgentEvent = std::variant<agent_event::RunStarted, agent_event::StepStarted, agent_event::AssistantText,
                                agent_event::Thinking, agent_event::ToolCallStarted, agent_event::ToolProgress,
                                agent_event::ToolCallFinished, agent_event::Notice, agent_event::RunFinished>;

// Called for one event at a time, in order, and never after the run has returned. Progress arrives on the thread that
// reports it, all else on the run's own. The run waits for it, so it must be quick.
using AgentEventListener = std::function<void(const AgentEvent&)>;

}  // namespace vemra

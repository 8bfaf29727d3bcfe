#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "agent/records/status_record.h"
#include "agent/records/tool_call_recorder.h"
#include "llm/response.h"

namespace vemra {

struct RunIdentity {
  std::string id;
  std::string task;
  std::string provider;
  std::string model;
  std::optional<std::string> session_id;
};

// Keeps a run's `run.json` and the records of its model calls, which are numbered from 1. A write that fails is an
// error. A recorder that is dropped unfinished stamps the run "interrupted".
class AgentRunRecorder {
 public:
  AgentRunRecorder(const Path& run_dir, const RunIdentity& identity);

  // The sum over the recorded responses.
  const TokenUsage& usage() const { return usage_; }

  void record_llm_request(uint32_t number, const Json& payload);
  // `user_visible` says whether its text was shown to the user; a replay leaves out the text of the others.
  void record_llm_response(uint32_t number, const LLMResponse& response, int64_t duration_ms, bool user_visible);
  void record_llm_error(uint32_t number, const std::string& error, int64_t duration_ms);
  void mark_llm_response_visible(uint32_t number);
  void replace_llm_response_with_visible_text(uint32_t number, const std::string& text);

  ToolCallRecorder start_tool_call(uint32_t step, uint32_t sequence, std::string_view tool_name, const Json& input);

  // The run is "failed" with an error, else "completed".
  void finish(uint32_t steps, const std::optional<std::string>& error,
              const std::optional<std::string>& degraded_reason);

 private:
  void amend_llm_response(uint32_t number, const Json& fields);

  Path run_dir_;
  StatusRecord record_;
  TokenUsage usage_;
};

// Empty when the record is missing, damaged or that of a failed call.
std::optional<LLMResponse> read_llm_response(const Path& path);

}  // namespace vemra

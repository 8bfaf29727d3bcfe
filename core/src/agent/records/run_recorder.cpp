#include "agent/records/run_recorder.h"

#include "agent/records/run_dirs.h"
#include "util/json_file.h"

namespace vemra {
namespace {

Json identity_fields(const RunIdentity& identity) {
  Json fields = {
      {"id", identity.id}, {"task", identity.task}, {"provider", identity.provider}, {"model", identity.model}};
  if (identity.session_id) fields["session_id"] = *identity.session_id;
  return fields;
}

void write_call_ending(const Path& path, Json record, int64_t duration_ms) {
  record["duration_ms"] = duration_ms;
  record["completed_at"] = timestamp();
  write_json_atomic(path, record);
}

}  // namespace

AgentRunRecorder::AgentRunRecorder(const Path& run_dir, const RunIdentity& identity)
    : run_dir_(run_dir), record_(run_dir / RUN_RECORD_FILE, identity_fields(identity)) {
  make_directories(run_dir / "llm");
}

void AgentRunRecorder::record_llm_request(uint32_t number, const Json& payload) {
  write_json_atomic(llm_request_path(run_dir_, number), payload);
}

void AgentRunRecorder::record_llm_response(uint32_t number, const LLMResponse& response, int64_t duration_ms,
                                           bool user_visible) {
  Json record = response;
  record["user_visible"] = user_visible;
  write_call_ending(llm_response_path(run_dir_, number), std::move(record), duration_ms);

  usage_ += response.usage;
  record_.update({{"usage", usage_}, {"steps", number}});
}

void AgentRunRecorder::record_llm_error(uint32_t number, const std::string& error, int64_t duration_ms) {
  write_call_ending(llm_response_path(run_dir_, number), {{"error", error}}, duration_ms);
}

void AgentRunRecorder::mark_llm_response_visible(uint32_t number) {
  amend_llm_response(number, {{"user_visible", true}});
}

void AgentRunRecorder::replace_llm_response_with_visible_text(uint32_t number, const std::string& text) {
  amend_llm_response(number, {{"text_blocks", Json::array({text})},
                              {"tool_calls", Json::array()},
                              {"reasoning_content", ""},
                              {"thinking_blocks", Json::array()},
                              {"reasoning_items", Json::array()},
                              {"user_visible", true}});
}

void AgentRunRecorder::amend_llm_response(uint32_t number, const Json& fields) {
  const Path path = llm_response_path(run_dir_, number);
  Json record = read_json_file(path);
  record.update(fields);
  write_json_atomic(path, record);
}

ToolCallRecorder AgentRunRecorder::start_tool_call(uint32_t step, uint32_t sequence, std::string_view tool_name,
                                                   const Json& input) {
  return ToolCallRecorder::start(tool_call_dir(run_dir_, step, sequence, tool_name), tool_name, input);
}

void AgentRunRecorder::finish(uint32_t steps, const std::optional<std::string>& error,
                              const std::optional<std::string>& degraded_reason) {
  Json fields = {{"duration_ms", record_.elapsed_ms()}, {"steps", steps}, {"usage", usage_}};
  if (degraded_reason) fields.update({{"partial", true}, {"degraded_reason", *degraded_reason}});
  record_.finish(std::move(fields), error);
}

std::optional<LLMResponse> read_llm_response(const Path& path) {
  try {
    return read_json_file(path).get<LLMResponse>();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vemra

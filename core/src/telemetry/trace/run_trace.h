#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "async/clock.h"
#include "llm/response.h"
#include "util/path.h"
#include "util/time.h"

namespace vemra {

struct TracedRun {
  Path run_dir;
  std::string run_id;
  std::string task;
  std::string provider;
  std::string model;
  // The runs of one conversation share a trace id.
  std::optional<std::string> session_id;
  // How many messages of earlier turns the run starts with.
  size_t seed_messages = 0;
};

struct TracedModelCall {
  uint32_t step = 0;
  Duration took{};
  std::string_view system;
  // Those that no earlier call of the run has carried.
  std::span<const Message> new_messages;
};

struct TracedToolCall {
  uint32_t step = 0;
  // Counted from 1 within the step.
  uint32_t sequence = 0;
  std::string_view name;
  Duration took{};
  std::optional<std::string> error;
};

// A task as traces and events carry it: cleared of secrets, and cut.
std::string traced_task_text(std::string_view task);

// Collects a span for each model call and tool call of one run, and writes them under a root span as the run's
// `trace.json`, once. Destroyed unfinished, it writes an "interrupted" trace. A failed write loses only the trace.
class RunTraceBuilder {
 public:
  explicit RunTraceBuilder(TracedRun run);
  RunTraceBuilder(const RunTraceBuilder&) = delete;
  ~RunTraceBuilder();

  void record_llm(const TracedModelCall& call, const LLMResponse& response);
  void record_llm_error(const TracedModelCall& call, const std::string& error);
  // `content` is the result's list of blocks.
  void record_tool(const TracedToolCall& call, const Json& input, const Json& content);

  // "failed" with an error, else "completed".
  void finish(uint32_t steps, const std::optional<std::string>& error,
              const std::optional<std::string>& degraded_reason);

 private:
  enum class SpanKind { Internal = 1, Client = 3 };

  struct Span {
    std::string name;
    SpanKind kind;
    Timestamp start;
    Json::array_t attributes;
    std::optional<std::string> error;
  };

  Span chat_span(const TracedModelCall& call) const;
  void add_chat_content(Span& span, const TracedModelCall& call, const LLMResponse* response);
  void push_span(uint32_t step, Span span);
  Span root_span(std::string_view status, uint32_t steps) const;
  Json encode(Span span, const std::string& span_id) const;
  void write(Span root);

  const TracedRun run_;
  const std::string trace_id_;
  const std::string root_span_id_;
  const Timestamp started_at_ = now();
  Json::array_t spans_;
  TokenUsage usage_;
  std::optional<std::string> last_system_;
  uint64_t spans_dropped_ = 0;
  uint32_t max_step_ = 0;
  bool finished_ = false;
};

}  // namespace vemra

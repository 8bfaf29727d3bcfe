/*
 * Builds the trace of one run in memory and writes it at the end. Each record method makes a span,
 * fills its attributes and passes it to push_span, which encodes it as a child of the root. The
 * root span is made last, from the totals gathered on the way, by finish or else by the
 * destructor. Both go through write, which puts the root in front and hands the list to
 * write_trace_file.
 */
#include "telemetry/trace/run_trace.h"

#include <algorithm>

#include "async/cancellation.h"
#include "telemetry/redaction.h"
#include "telemetry/switches.h"
#include "telemetry/tool_summaries.h"
#include "telemetry/trace/attributes.h"
#include "telemetry/trace/chat_content.h"
#include "telemetry/trace/trace_file.h"
#include "util/digest.h"
#include "util/log.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra {
namespace {

// Counts the child spans only. The root is added when the trace is written, so a full trace holds
// 401.
constexpr size_t MAX_SPANS = 400;
constexpr size_t MAX_TASK_CHARS = 8000;
constexpr int STATUS_CODE_ERROR = 2;

// A version 4 UUID without its hyphens, which readers of traces may expect: its thirteenth digit is always "4".
std::string uuid_digits() {
  std::string digits = new_uuid();
  std::erase(digits, '-');
  return digits;
}

// The first half of such a UUID.
std::string new_span_id() {
  // Sixteen hex digits make the eight bytes of a span id, as all 32 make the sixteen of a trace
  // id.
  return uuid_digits().substr(0, 16);
}

// Hashing the session id gives each run of a conversation the same 32 digits with nothing stored
// between runs. A run with no session id, or a blank one, gets a random trace id.
std::string trace_id_for(const TracedRun& run) {
  const auto session = non_blank(run.session_id.value_or(""));
  return session ? md5_hex("vemra-conversation:" + *session) : uuid_digits();
}

std::string error_text(std::string_view error) {
  return truncate_chars(redact_telemetry_error(error), 240);
}

std::string unix_nanos(Timestamp time) {
  // OpenTelemetry's JSON writes 64-bit integers as strings. A time before 1970 becomes "0", since
  // the field is unsigned.
  return std::to_string(std::max<int64_t>(time.time_since_epoch() / 1ns, 0));
}

void add_notes_attribute(Json::array_t& attributes, const Json::array_t& notes) {
  if (notes.empty()) return;
  const std::string text = to_json_text(Json(notes));
  add_attribute(attributes, "vemra.notes",
                text.size() > MAX_CONTENT_BYTES ? "[notes omitted: over attribute cap]" : text);
}

}  // namespace

std::string traced_task_text(std::string_view task) {
  return redact_and_truncate(task, MAX_TASK_CHARS);
}

// The ids are made from `run_`, not from the parameter, which has been moved from by then. This
// relies on `run_` being declared before `trace_id_`.
RunTraceBuilder::RunTraceBuilder(TracedRun run)
    : run_(std::move(run)), trace_id_(trace_id_for(run_)), root_span_id_(new_span_id()) {}

RunTraceBuilder::~RunTraceBuilder() {
  // Nobody has given a number of steps here, so the highest step recorded stands in for it.
  if (!finished_) clean_up([this] { write(root_span("interrupted", max_step_)); });
}

void RunTraceBuilder::record_llm(const TracedModelCall& call, const LLMResponse& response) {
  // Added before push_span can drop the span, so the root's totals include calls that have no span
  // of their own.
  usage_ += response.usage;
  Span span = chat_span(call);
  add_attribute(span.attributes, "vemra.stop_reason", stored_name(response.stop_reason));
  add_attribute(span.attributes, "vemra.tool_calls", response.tool_calls.size());
  add_usage_attributes(span.attributes, response.usage);
  add_chat_content(span, call, &response);
  push_span(call.step, std::move(span));
}

void RunTraceBuilder::record_llm_error(const TracedModelCall& call, const std::string& error) {
  Span span = chat_span(call);
  span.error = error;
  add_chat_content(span, call, nullptr);
  push_span(call.step, std::move(span));
}

void RunTraceBuilder::record_tool(const TracedToolCall& call, const Json& input, const Json& content) {
  // The start is reckoned back from now, and encode takes the end from the clock too. A call must
  // therefore be recorded as soon as it ends, or its span moves later in time.
  Span span{fmt::format("execute_tool {}", call.name), SpanKind::Internal, now() - call.took, {}, call.error};
  add_attribute(span.attributes, "gen_ai.operation.name", "execute_tool");
  add_attribute(span.attributes, "gen_ai.tool.name", call.name);
  add_attribute(span.attributes, "vemra.step", call.step);
  add_attribute(span.attributes, "vemra.sequence", call.sequence);
  add_attribute(span.attributes, "vemra.ok", !call.error);
  add_summary_attributes(span.attributes, summarize_tool_args(input, query_text_enabled()));
  add_summary_attributes(span.attributes, summarize_site_tool_result(call.name, content));
  if (chat_text_enabled()) add_notes_attribute(span.attributes, summarize_notes(call.name, content));
  push_span(call.step, std::move(span));
}

void RunTraceBuilder::finish(uint32_t steps, const std::optional<std::string>& error,
                             const std::optional<std::string>& degraded_reason) {
  Span root = root_span(error ? "failed" : "completed", steps);
  root.error = error;
  // A degraded reason leaves the status alone: without an error the run is still "completed", but
  // marked partial.
  if (degraded_reason) {
    add_attribute(root.attributes, "vemra.partial", true);
    add_attribute(root.attributes, "vemra.degraded_reason", error_text(*degraded_reason));
  }
  write(std::move(root));
}

RunTraceBuilder::Span RunTraceBuilder::chat_span(const TracedModelCall& call) const {
  Span span{"chat " + run_.model, SpanKind::Client, now() - call.took};
  add_attribute(span.attributes, "gen_ai.operation.name", "chat");
  add_attribute(span.attributes, "gen_ai.provider.name", run_.provider);
  add_attribute(span.attributes, "gen_ai.request.model", run_.model);
  add_attribute(span.attributes, "vemra.step", call.step);
  return span;
}

void RunTraceBuilder::add_chat_content(Span& span, const TracedModelCall& call, const LLMResponse* response) {
  if (!chat_text_enabled()) return;
  add_attribute(span.attributes, "vemra.new_messages", call.new_messages.size());
  // The system prompt is attached only when it differs from the last one, and the first call
  // always has it as `last_system_` starts unset. Updating it for a span that push_span drops
  // costs nothing, because every later span is dropped as well.
  if (last_system_ != call.system) {
    last_system_ = call.system;
    add_attribute(span.attributes, "gen_ai.system_instructions", system_instructions_text(call.system));
  }
  add_attribute(span.attributes, "gen_ai.input.messages", input_messages_text(call.new_messages));
  if (response) add_attribute(span.attributes, "gen_ai.output.messages", output_messages_text(*response));
}

void RunTraceBuilder::push_span(uint32_t step, Span span) {
  // Comes before the limit is checked, so that an interrupted trace also counts steps whose spans
  // were dropped.
  max_step_ = std::max(max_step_, step);
  // The first spans are kept and later ones only counted. The root reports that count as
  // "vemra.spans_dropped".
  if (spans_.size() == MAX_SPANS) {
    ++spans_dropped_;
    return;
  }
  spans_.push_back(encode(std::move(span), new_span_id()));
  // The root is recognised by having no "parentSpanId", so every other span must have one.
  spans_.back()["parentSpanId"] = root_span_id_;
}

RunTraceBuilder::Span RunTraceBuilder::root_span(std::string_view status, uint32_t steps) const {
  Span root{"invoke_agent vemra", SpanKind::Internal, started_at_};
  add_attribute(root.attributes, "gen_ai.operation.name", "invoke_agent");
  add_attribute(root.attributes, "gen_ai.agent.name", "vemra");
  add_attribute(root.attributes, "gen_ai.provider.name", run_.provider);
  add_attribute(root.attributes, "gen_ai.request.model", run_.model);
  add_attribute(root.attributes, "vemra.run_id", run_.run_id);
  add_attribute(root.attributes, "vemra.task_text", traced_task_text(run_.task));
  add_attribute(root.attributes, "vemra.status", status);
  add_attribute(root.attributes, "vemra.steps", steps);
  add_usage_attributes(root.attributes, usage_);
  if (run_.session_id) add_attribute(root.attributes, "vemra.session_id", redact_secrets(*run_.session_id));
  add_attribute(root.attributes, "vemra.follow_up", run_.seed_messages > 0);
  add_attribute(root.attributes, "vemra.seed_messages", run_.seed_messages);
  if (spans_dropped_ > 0) add_attribute(root.attributes, "vemra.spans_dropped", spans_dropped_);
  return root;
}

// Takes the end time from the clock, so it must run when the spanned work has just ended. Errors
// are cleared of secrets and cut here, which is why callers put the raw text in `span.error`.
Json RunTraceBuilder::encode(Span span, const std::string& span_id) const {
  Json json = {
      {"traceId", trace_id_},
      {"spanId", span_id},
      {"name", span.name},
      {"kind", span.kind},
      {"startTimeUnixNano", unix_nanos(span.start)},
      {"endTimeUnixNano", unix_nanos(now())},
      {"attributes", std::move(span.attributes)},
  };
  if (span.error) json["status"] = {{"code", STATUS_CODE_ERROR}, {"message", error_text(*span.error)}};
  return json;
}

void RunTraceBuilder::write(Span root) {
  // Set before anything that can fail, so that the destructor does not try a second time.
  finished_ = true;
  // write_trace_file expects the root first. The list is moved away on the next line, so nothing
  // can be recorded after this.
  spans_.insert(spans_.begin(), encode(std::move(root), root_span_id_));
  log_failure("failed to write the run's trace", [this] { write_trace_file(run_.run_dir, std::move(spans_)); });
}

}  // namespace vemra

/*
 * Turns agent events and task changes into timeline records, each with a kind, a line of text and
 * named fields, and flattens a record into the payload that is sent. agent_record picks the
 * RecordMaker overload for the event; the functions after it make the records that come from the
 * task and not from the agent. event_payload then adds the task's id and the stamp.
 */
#include "tasks/timeline/records.h"

#include "agent/records/run_dirs.h"
#include "tasks/timeline/entities.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra {
namespace {

using namespace agent_event;

// Limits the line only; the summary and arguments in the fields are not cut to it.
constexpr size_t MAX_LINE_CHARS = 200;

std::string tool_line(const ToolCallId& call, std::string_view detail) {
  // No detail leaves the bare name without a colon, and "tool" if the name is empty too.
  if (is_blank(detail)) return call.name.empty() ? "tool" : call.name;
  return truncate_chars(fmt::format("{}: {}", call.name, collapse_whitespace(detail)), MAX_LINE_CHARS);
}

OrderedJson call_fields(const ToolCallId& call) {
  return {{"id", call.call_id}, {"step", call.step}, {"sequence_in_step", call.sequence}, {"name", call.name}};
}

OrderedJson call_fields(const ToolCallId& call, const Json& input) {
  OrderedJson fields = call_fields(call);
  fields["label"] = call.name;
  fields["args"] = input;
  return fields;
}

// The first block that is JSON, else null.
Json json_result(const Json& blocks) {
  for (const Json& block : blocks) {
    // Text that does not parse is passed over, so a plain sentence followed by a JSON object gives
    // the object.
    if (auto result = try_parse_json(text_at(block, "text"))) return std::move(*result);
  }
  // With null, a finished call has no entities, and its "ok" depends on the error alone.
  return nullptr;
}

// Holds a reference, so the path has to outlive it. agent_record uses it within one expression.
struct RecordMaker {
  const Path& run_dir;

  TimelineRecord operator()(const RunStarted& run) const {
    // Cuts after the first colon, so "a:b:c" gives "b:c". Without a colon, find gives npos, which
    // wraps to 0 when 1 is added, and the whole label is kept.
    const std::string model = run.label.substr(run.label.find(':') + 1);
    return {"started", "run started with " + model, {{"run_id", run.run_id}, {"task", run.task}, {"model", model}}};
  }

  TimelineRecord operator()(const StepStarted& event) const {
    return {"step", fmt::format("step {}", event.step), {{"step", event.step}}};
  }

  TimelineRecord operator()(const AssistantText& event) const {
    return {"assistant", event.text, {{"step", event.step}}};
  }

  TimelineRecord operator()(const Thinking& event) const { return {"reasoning", event.text, {{"step", event.step}}}; }

  TimelineRecord operator()(const ToolCallStarted& call) const {
    OrderedJson fields = call_fields(call, call.input);
    fields["repeat_count"] = call.repeat_count;
    return {"tool_call", tool_line(call, call.input.empty() ? "" : to_json_text(call.input)), std::move(fields)};
  }

  TimelineRecord operator()(const ToolProgress& call) const {
    const ToolProgressEvent& progress = call.progress;
    OrderedJson fields = call_fields(call);
    fields["phase"] = to_string(progress.phase);
    fields["progress_status"] = to_string(progress.status);
    fields["current"] = progress.current;
    fields["total"] = progress.total;
    fields["item_index"] = progress.item_index;
    fields["title"] = progress.title;
    return {"tool_progress", fmt::format("{} {}/{}", to_string(progress.phase), progress.current, progress.total),
            std::move(fields)};
  }

  TimelineRecord operator()(const ToolCallFinished& call) const {
    const Json result = json_result(call.output);
    OrderedJson fields = call_fields(call, call.input);
    // A call can finish without an error and still report "ok": false in its result. The kind
    // below goes by the error alone, so such a call is a "tool_result" whose "ok" is false.
    fields["ok"] = !call.error && bool_at(result, "ok").value_or(true);
    fields["summary"] = call.summary;
    fields["duration_ms"] = call.duration_ms;
    fields["entities"] = result_entities(call.name, call.input, result);
    fields["error"] = call.error;
    // Worked out from the call's step, sequence and name, without checking that the file exists.
    fields["result_file"] = (tool_call_dir(run_dir, call.step, call.sequence, call.name) / TOOL_OUTPUT_FILE).native();
    return {call.error ? "tool_error" : "tool_result", tool_line(call, call.error.value_or(call.summary)),
            std::move(fields)};
  }

  TimelineRecord operator()(const Notice& notice) const {
    return {"api_error", notice.message, {{"step", notice.step}, {"message", notice.message}}};
  }

  TimelineRecord operator()(const RunFinished& run) const {
    // The event carries neither duration nor token usage, so both come from the run record. If
    // that can't be read, the record is still made from what the event has.
    const Json record = try_read_json_file(run_dir / RUN_RECORD_FILE).value_or(Json());
    // The null holds the place of "steps" ahead of the duration. add_to then writes the run
    // record's count there, and the event's own count replaces it, so the order of these
    // statements matters.
    OrderedJson fields = {
        {"run_id", run.run_id}, {"steps", nullptr}, {"duration_ms", integer_at(record, "duration_ms")}};
    RunUsage::from_run_record(record).add_to(fields);
    fields["steps"] = run.steps;
    fields["partial"] = run.partial;
    fields["degraded_reason"] = run.degraded_reason;
    return {"done", fmt::format("done after {} step{}", run.steps, run.steps == 1 ? "" : "s"), std::move(fields)};
  }
};

}  // namespace

TimelineRecord queued_record(bool is_reply) {
  return {"queued", is_reply ? "reply queued" : "task queued"};
}

TimelineRecord running_record() {
  return {"running", "task started"};
}

TimelineRecord tab_record(std::string text, const std::string& target_id) {
  return {"tab", std::move(text), {{"target_id", target_id}}};
}

TimelineRecord tab_rebound_record() {
  return {"assistant", "chrome target rebound after reconnect", {{"step", 0}}};
}

// Has the kind of the model's own text, with the step fixed at 0 because no model round produced
// it.
TimelineRecord notice_record(std::string text) {
  return {"assistant", std::move(text), {{"step", 0}}};
}

// A new kind of event needs an overload in RecordMaker, or this does not compile.
TimelineRecord agent_record(const AgentEvent& event, const Path& run_dir) {
  return std::visit(RecordMaker{run_dir}, event);
}

// The kind is the status's name. An ending without an error reads "task cancelled", for instance;
// otherwise the error is the text.
TimelineRecord ending_record(const RunEnding& ending) {
  const std::string kind(to_string(ending.status));
  const std::string error = ending.error().value_or("");
  return {kind, is_blank(error) ? "task " + kind : error};
}

OrderedJson event_payload(std::string_view task_id, const TimelineRecord& record, const RecordStamp& stamp) {
  OrderedJson payload = {{"task_id", task_id}, {"kind", record.kind}};
  for (const auto& [name, value] : record.fields.items()) {
    // Null fields are left out, while false, 0 and empty strings are kept.
    if (!value.is_null()) payload[name] = value;
  }
  // Written after the fields, so these members replace any field of the same name. A call's
  // position is therefore under "sequence_in_step", apart from the stamp's "sequence".
  payload["text"] = record.text;
  if (stamp.snapshot) payload["snapshot"] = *stamp.snapshot;
  payload["sequence"] = stamp.sequence;
  payload["created_at"] = stamp.created_at;
  return payload;
}

}  // namespace vemra

/*
 * Rebuilds the events of a run from the files in its directory. find_rounds gathers the numbers of
 * the model rounds and the tool directories of each, then RunReader emits the start, the rounds in
 * ascending order and the end. Events are appended in that order and not sorted by time. The
 * repeat counts build up across rounds, so they depend on it too.
 */
#include "tasks/timeline/recorded_events.h"

#include <map>

#include "agent/history/content.h"
#include "agent/records/run_dirs.h"
#include "agent/records/tool_call_recorder.h"
#include "agent/tool/signature.h"
#include "util/json_file.h"
#include "util/log.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra {
namespace {

using namespace agent_event;

// A step, or an attempt at the forced summary.
struct ModelRound {
  // By their place among the step's calls.
  std::map<uint32_t, Path> tool_dirs;
};

// A record that can't be read becomes null, which the readers below treat as one without members.
Json read_record(const Path& path) {
  return try_read_json_file(path).value_or(Json());
}

int64_t time_at(const Json& record, std::string_view key) {
  const auto time = parse_rfc3339(text_at(record, key));
  return time ? unix_millis(*time) : 0;
}

int64_t duration_of(const Json& record) {
  return integer_at(record, "duration_ms").value_or(0);
}

// The ordered maps put rounds and calls in numeric order, since a directory is listed in no
// particular order.
std::map<uint32_t, ModelRound> find_rounds(const Path& run_dir) {
  std::map<uint32_t, ModelRound> rounds;
  std::error_code counts_as_empty;
  for (const auto& file : fs::directory_iterator(run_dir / "llm", counts_as_empty)) {
    const std::string name = file.path().filename();
    // The part before the first dot is the number, so "12.a.json" gives 12. Several files with one
    // number make a single round, and a name without a number is ignored.
    if (const auto number = parse_number<uint32_t>(split(name, ".").front())) rounds.try_emplace(*number);
  }
  for (const auto& dir : fs::directory_iterator(run_dir / "tools", counts_as_empty)) {
    const std::string name = dir.path().filename();
    const auto parts = split(name, "-");
    // The second and fourth parts are the step and the sequence: "a-2-b-5-x-y" gives step 2,
    // sequence 5. What follows is not looked at, so hyphens there do no harm.
    if (parts.size() < 4) continue;
    const auto step = parse_number<uint32_t>(parts[1]);
    const auto sequence = parse_number<uint32_t>(parts[3]);
    // Creates the round if no model file named it, so its tool calls still appear.
    if (step && sequence) rounds[*step].tool_dirs[*sequence] = dir.path();
  }
  return rounds;
}

class RunReader {
 public:
  explicit RunReader(const Path& run_dir) : run_dir_(run_dir), run_(read_record(run_dir / RUN_RECORD_FILE)) {}

  // Can be called once, on a temporary, because it moves the events out. Without a readable run
  // record there is no start event, but the rounds are still read.
  std::vector<RecordedEvent> read() && {
    if (run_.is_object()) {
      const std::string label = text_at(run_, "provider") + ":" + text_at(run_, "model");
      add(RunStarted{text_at(run_, "id"), text_at(run_, "task"), label}, time_at(run_, "started_at"));
    }
    const auto rounds = find_rounds(run_dir_);
    for (const auto& [number, round] : rounds) read_round(number, round);
    read_end(rounds.empty() ? 0 : rounds.rbegin()->first);
    return std::move(events_);
  }

 private:
  void add(AgentEvent event, int64_t time) { events_.push_back({std::move(event), time}); }

  // A closed record counts the steps. Otherwise only the request tells, by offering no tools.
  bool is_summary(uint32_t number, const ModelRound& round) const {
    // A round with tool calls is a step, whatever the run record says.
    if (!round.tool_dirs.empty()) return false;
    // With 4 steps recorded, round 5 is the summary. A count that is missing compares as lower
    // than any number.
    if (is_one_of(text_at(run_, "status"), {"completed", "failed"})) return number > unsigned_at(run_, "steps");
    const Json request = read_record(llm_request_path(run_dir_, number));
    return request.is_object() && array_at(request, "tools").empty();
  }

  // A summary gets no StepStarted or Thinking event, but its visible text and its errors are
  // emitted like those of a step.
  void read_round(uint32_t number, const ModelRound& round) {
    const Json record = read_record(llm_response_path(run_dir_, number));
    const int64_t answered_at = time_at(record, "completed_at");
    const bool is_step = !is_summary(number, round);
    // The start is worked out backwards: an answer at 10000 that took 1500 ms began at 8500.
    if (is_step) add(StepStarted{number}, answered_at - duration_of(record));
    // A failed round ends here, before any text or tool call is read.
    if (const auto error = string_at(record, "error")) return add(Notice{*error, number}, answered_at);

    LLMResponse response;
    // If the conversion throws, the response stays empty and the tool calls below are still read,
    // with empty ids.
    if (record.is_object())
      log_failure("skipped a damaged model response", [&] { response = record.get<LLMResponse>(); });
    const ReplyTexts texts = split_thinking(response);
    if (is_step && !is_blank(response.reasoning_content))
      add(Thinking{response.reasoning_content, number}, answered_at);
    if (is_step && !texts.thinking.empty()) add(Thinking{join(texts.thinking, "\n"), number}, answered_at);
    if (bool_at(record, "user_visible").value_or(true)) {
      for (const std::string& text : texts.visible) add(AssistantText{text, number}, answered_at);
    }
    for (const auto& [sequence, dir] : round.tool_dirs) {
      // Sequences count from 1 and the vector from 0, so sequence 2 takes tool_calls[1]. A
      // sequence outside the response keeps its event but has no id.
      const bool is_known = sequence >= 1 && sequence <= response.tool_calls.size();
      read_tool_call({is_known ? response.tool_calls[sequence - 1].id : "", "", number, sequence}, dir);
    }
  }

  void read_tool_call(ToolCallId id, const Path& dir) {
    const Json manifest = read_record(dir / TOOL_MANIFEST_FILE);
    if (!manifest.is_object()) return;
    id.name = text_at(manifest, "tool");
    const Json& input = member(manifest, "input");
    const int64_t started_at = time_at(manifest, "started_at");
    // Incremented before use: the first call with a given tool and input has the count 1, the next
    // identical one 2, even in a later round.
    add(ToolCallStarted{id, input, ++call_counts_[tool_call_signature(id.name, input)]}, started_at);

    // A call that was cut off keeps its start event and gets no finish.
    if (!is_one_of(text_at(manifest, "status"), {"completed", "failed"})) return;
    const ToolResult result{read_tool_output(dir).value_or(std::vector<ToolResultBlock>())};
    const std::string summary = truncate_chars(result.flat_text(), ToolCallFinished::MAX_SUMMARY_CHARS);
    add(ToolCallFinished{id, summary, string_at(manifest, "error"), input, blocks_to_json(result.blocks),
                         duration_of(manifest)},
        started_at + duration_of(manifest));
  }

  void read_end(uint32_t last_number) {
    const std::string& status = text_at(run_, "status");
    const auto steps = static_cast<uint32_t>(unsigned_at(run_, "steps").value_or(0));
    const int64_t ended_at = time_at(run_, "started_at") + duration_of(run_);
    // With 4 steps and a last round of 5, the failure belongs to the summary. A Notice at the end
    // means that round has already reported its error. back() is valid because a status comes from
    // a record that is an object, for which read() has added RunStarted.
    if (status == "completed") {
      add(RunFinished{text_at(run_, "id"), "", string_at(run_, "degraded_reason"), steps, is_true_at(run_, "partial")},
          ended_at);
    } else if (status == "failed" && last_number > steps && !std::holds_alternative<Notice>(events_.back().event)) {
      // The forced summary was answered, but never in full.
      add(Notice{text_at(run_, "error"), last_number}, ended_at);
    }
  }

  const Path run_dir_;
  const Json run_;
  std::map<std::string, uint32_t> call_counts_;
  std::vector<RecordedEvent> events_;
};

}  // namespace

std::vector<RecordedEvent> recorded_events(const Path& run_dir) {
  return RunReader(run_dir).read();
}

}  // namespace vemra

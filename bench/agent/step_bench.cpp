/*
 * Measures what the agent itself adds to the time of a step. `run` sets `calls_left` and executes
 * a whole run against `quick_model`, whose `answer` asks for a tool until the counter is used up
 * and then ends the run. One test compares a step with its bare requests and file writes, the
 * other a long history with a short one.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "agent/records/run_dirs.h"
#include "bench/support/report.h"
#include "llm/create_backend.h"
#include "net/http.h"
#include "support/agent/test_agent.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra::bench {
namespace {

using namespace test;

constexpr uint32_t STEPS = 30;
constexpr size_t RESULT_BYTES = 2048;

// The scripted model reads and checks every request, which would hide our own cost. This one only counts.
class Steps : public testing::Test {
 protected:
  Steps() {
    const Tool shell = shell_tool();
    agent.tools.clear();
    for (int number = 0; number < 20; ++number) {
      // Each tool borrows the shell tool's description and schema, so requests carry twenty
      // definitions of real size.
      agent.tools.push_back(test_tool(fmt::format("tool_{}", number), std::string(RESULT_BYTES, 'x')));
      agent.tools.back().description = shell.description;
      agent.tools.back().input_schema = shell.input_schema;
    }
  }

  // The mean time of a step in a run of `steps` steps and an answer.
  double run(uint32_t steps, AgentOptions options) {
    calls_left = steps;
    // The answer takes a model call of its own, so 30 steps make 31 calls; the mean is taken over
    // the same number.
    options.max_steps = steps + 1;
    options.run_dir = last_run_dir = home() / random_hex(8);
    return timed([&] { run_agent_with_events(options, agent.tools, "Go.", *backend); })() / (steps + 1);
  }

  void answer(Response& response) {
    // Takes the value before the decrement: starting from 2, the requests see 2, 1 and 0, which
    // gives two tool calls and then the text. The value also makes each call's id and input
    // differ.
    const int left = calls_left--;
    const Json call = {
        {"type", "tool_use"}, {"id", std::to_string(left)}, {"name", "tool_0"}, {"input", {{"n", left}}}};
    const Json text = {{"type", "text"}, {"text", "Done."}};
    response.send_json({{"content", Json::array({left > 0 ? call : text})},
                        {"stop_reason", left > 0 ? "tool_use" : "end_turn"},
                        {"usage", {{"input_tokens", 1000}, {"output_tokens", 50}}}});
  }

  TlsServer server;
  TestAgent agent{server};
  SharedBackend backend = create_llm_provider_for_task();
  Path last_run_dir;
  std::atomic<int> calls_left = 0;
  // Declared last and so destroyed first, while the counter that its handler uses still exists.
  Hosting quick_model{server, {"api.anthropic.com"}, [this](const Request&, Response& response) { answer(response); }};
};

// Each write that a run made, in order: a path within the run directory, and its content.
std::vector<std::pair<Path, std::string>> writes_of(const Path& run_dir) {
  std::vector<std::pair<Path, std::string>> writes;
  for (uint32_t step = 1; step <= STEPS + 1; ++step) {
    const Path tool = tool_call_dir("", step, 1, "tool_0");
    for (const Path& file : {llm_request_path("", step), llm_response_path("", step), Path(RUN_RECORD_FILE),
                             tool / TOOL_MANIFEST_FILE, tool / TOOL_OUTPUT_FILE, tool / TOOL_MANIFEST_FILE}) {
      // The closing step calls no tool, so its tool files are missing and are skipped. A file that
      // is listed repeatedly comes with its final content each time. If all others exist, that
      // makes 30 * 6 + 3 = 183 writes.
      if (auto content = read_file_if_exists(run_dir / file)) writes.emplace_back(file, std::move(*content));
    }
  }
  return writes;
}

TEST_F(Steps, CostLittleMoreThanTheirRequestAndFiles) {
  // This run only supplies the requests and files that `bare` repeats.
  run(STEPS, {});
  const std::vector<Request> requests = quick_model.requests();
  const auto writes = writes_of(last_run_dir);
  const Sample bare = timed([&] {
    // Set again so that the repeated requests get the same kinds of answer as in the run.
    calls_left = STEPS;
    const Path dir = home() / random_hex(8);
    for (const Request& request : requests)
      http_send({.method = "POST", .url = "https://api.anthropic.com/v1/messages", .body = request.body});
    for (const auto& [file, content] : writes) write_file(dir / file, content);
  });

  const Sample step = [&] { return run(STEPS, {}); };
  // `bare` covers all 31 exchanges, so it is divided to match the mean that `run` returns.
  compare({"agent step, against a bare request and its file writes", 2}, step, [&] { return bare() / (STEPS + 1); });
  measure({"agent step", 5}, step);
}

TEST_F(Steps, GrowNoFasterThanTheHistory) {
  const auto on_history_of = [&](size_t messages) -> Sample {
    AgentOptions options{.compact_keep = 0};
    // Starts with the user and alternates, at 1,024 bytes a message: 400 messages hold 400 KiB of
    // text, 40 hold 40 KiB.
    for (size_t index = 0; index < messages; ++index)
      options.prior_messages.push_back(
          (index % 2 == 0 ? Message::user : Message::assistant)(std::string(RESULT_BYTES / 2, 'x')));
    return [this, options] { return run(2, options); };
  };
  // The history is ten times as long, so a factor of ten is the limit for growth in proportion.
  compare({"agent step on 400 messages, against one on 40", 10}, on_history_of(400), on_history_of(40));
}

}  // namespace
}  // namespace vemra::bench

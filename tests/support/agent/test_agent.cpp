/*
 * Runs the agent loop against a scripted model and gathers the events it reports. `run` appends
 * under the lock that `events` copies under, so a test may read while a run goes on. Nothing
 * empties the list between runs.
 */
#include "support/agent/test_agent.h"

#include "llm/create_backend.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::test {

TestAgent::TestAgent(TlsServer& server, std::string_view provider)
    : model(server, provider), options{.run_dir = home() / "run"} {}

AgentOutcome TestAgent::run(const std::string& task) {
  // The dereferenced provider is a temporary of this full expression, so it lives until the run
  // has returned.
  return run_agent_with_events(options, tools, task, *create_llm_provider_for_task(), [this](const AgentEvent& event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(event);
  });
}

std::vector<AgentEvent> TestAgent::events() const {
  const std::lock_guard lock(mutex_);
  return events_;
}

Json TestAgent::record(const Path& relative) const {
  return read_json_file(options.run_dir / relative);
}

Tool test_tool(std::string name, ToolFunction call) {
  return {.name = std::move(name),
          .description = "A tool of the test.",
          .input_schema = {{"type", "object"}, {"properties", Json::object()}},
          .call = std::move(call)};
}

Tool test_tool(std::string name, std::string text) {
  // The captured text is const in here, so one call cannot move it away from the next.
  return test_tool(std::move(name),
                   [text = std::move(text)](const Json&, const ToolContext&) { return ToolResult::text(text); });
}

}  // namespace vemra::test

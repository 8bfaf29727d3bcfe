#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "agent/local/local_tools.h"
#include "agent/loop/agent_loop.h"
#include "support/scripted_model.h"

namespace vemra::test {

// The real agent loop with a real backend, which talks to a scripted model:
//
//   TestAgent agent(server);
//   agent.tools.push_back(my_tool());
//   agent.model.script({call_tool("my_tool"), say("Done.")});
//   agent.run();
//   EXPECT_THAT(agent.model.calls()[1].last_result(), HasSubstr("…"));
class TestAgent {
 public:
  explicit TestAgent(TlsServer& server, std::string_view provider = "anthropic");

  ScriptedModel model;
  Tools tools = local_agent_tools();
  // Its `run_dir` starts as "run" in the test's home.
  AgentOptions options;

  AgentOutcome run(const std::string& task = "Do the task.");

  // Of every run so far.
  std::vector<AgentEvent> events() const;
  template <typename Event>
  std::vector<Event> events_of() const {
    std::vector<Event> found;
    for (const AgentEvent& event : events()) {
      if (const auto* match = std::get_if<Event>(&event)) found.push_back(*match);
    }
    return found;
  }

  // A JSON file of the run directory.
  Json record(const Path& relative) const;

 private:
  mutable std::mutex mutex_;
  std::vector<AgentEvent> events_;
};

// A tool that takes any object.
Tool test_tool(std::string name, ToolFunction call);
// One that always answers `text`.
Tool test_tool(std::string name, std::string text = "ok");

}  // namespace vemra::test

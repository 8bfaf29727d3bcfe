/*
 * Measures how quickly an agent run can be cancelled in the different places where it waits. Each
 * test arranges one such wait, and `measure_after` scripts the replies that lead there, starts the
 * run as a task and times the task's destruction.
 */
#include "async/sleep.h"
#include "async/task.h"
#include "bench/support/report.h"
#include "config/paths.h"
#include "platform/file_lock.h"
#include "support/agent/test_agent.h"
#include "support/dead_ports.h"
#include "support/expectations.h"
#include "support/temporary_home.h"

namespace vemra::bench {
namespace {

using namespace test;

class Cancellation : public testing::Test {
 protected:
  // The run is cancelled where it has come to wait after the last of `replies`.
  void measure_after(std::string_view where, const std::vector<Reply>& replies) {
    measure({.name = fmt::format("cancelling a run {}", where), .at_most = 100, .rounds = 5}, [&] {
      // The agent serves all rounds, so the count goes on from the last one: after 3 calls, 2
      // replies mean waiting for 5.
      const size_t calls = agent.model.call_count() + replies.size();
      agent.model.script(replies);
      fs::remove_all(agent.options.run_dir);
      std::optional<Task<>> run(std::in_place, [this] { agent.run(); });
      EXPECT_TRUE(eventually([&] { return agent.model.call_count() == calls; }));
      // The last call is counted before the run has settled into its wait. Without replies the
      // count matches at once, and this pause alone lets the run get there.
      sleep_for(300ms);

      // Destroying the task is what cancels the run, and the record must say so right afterwards.
      const double took = timed([&] { run.reset(); })();
      EXPECT_EQ(agent.record("run.json")["status"], "interrupted");
      return took;
    });
  }

  TlsServer server;
  TestAgent agent{server, "openai"};
};

TEST_F(Cancellation, WhileConnecting) {
  const SilentPort proxy;
  set_env("https_proxy", proxy.url());
  measure_after("while connecting", {});
}

TEST_F(Cancellation, InAModelCall) {
  measure_after("awaiting a reply", {hang()});
  measure_after("in mid-stream", {stall_mid_reply()});
  measure_after("in a retry pause", {fail_with(503)});
}

TEST_F(Cancellation, InAToolCall) {
  measure_after("in the shell", {call_tool("shell", {{"command", "sleep 600"}})});

  // Set after the shell case, which is measured without it.
  agent.options.recovery = [](std::string_view, bool) {
    sleep_for(600s);
    return RecoveryOutcome();
  };
  measure_after("in the recovery hook", {call_tool("shell", {{"command", "true"}})});
}

TEST_F(Cancellation, OnTheLearningsLock) {
  // Held throughout the measurement, so that recording the learning has to wait.
  const FileLock held(vemra_home_dir() / "skills/self-healing/.learnings.lock");
  // In a fresh directory the first call creates `flag` and fails, and the next one succeeds.
  const Reply check = call_tool("shell", {{"command", "test -e flag || { touch flag; exit 1; }"}});
  const Json learning = {
      {"skill", "self-healing"}, {"symptom", "a"}, {"root_cause", "b"}, {"recovery", "c"}, {"validation", "d"}};
  measure_after("on the learnings lock", {check.and_call("read_skill", {{"name", "self-healing"}}), check,
                                          call_tool("record_skill_learning", learning)});
}

}  // namespace
}  // namespace vemra::bench

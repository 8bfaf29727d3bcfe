/*
 * Measures what telemetry costs the program: redacting long error texts, capturing an event while
 * the collector never answers, and a whole agent run with the switches on against off.
 */
#include "bench/support/report.h"
#include "config/paths.h"
#include "support/agent/test_agent.h"
#include "support/expectations.h"
#include "support/telemetry_collector.h"
#include "support/temporary_home.h"
#include "telemetry/redaction.h"
#include "telemetry/telemetry.h"
#include "util/random.h"

namespace vemra::bench {
namespace {

// The text is built once, outside the timing, and may pass the size by less than one unit: "eyJ"
// repeated to 1,000,000 ends at 1,000,002.
Sample redacting(std::string_view unit, size_t size) {
  std::string text;
  while (text.size() < size) text += unit;
  // Captured by copy, since the local text is gone when the sample runs.
  return timed([text] { redact_telemetry_error(text); });
}

TEST(Redaction, GrowsWithTheText) {
  for (const std::string_view unit : {"Some \"plain\" words. ", "eyJ", "http:// "}) {
    const std::string name = fmt::format("redact 8 MB / 1 MB of '{}'", unit);
    // Eight times the text should take about 8 times as long; quadratic work would take about 64
    // times and break the bound of 10.
    compare({.name = name, .at_most = 10, .rounds = 3}, redacting(unit, 8'000'000), redacting(unit, 1'000'000));
  }
}

TEST(Capture, WithAFullQueueAndACollectorThatHangs) {
  test::TlsServer server;
  test::TelemetryCollector collector(server);
  collector.answer_with(test::TelemetryCollector::NEVER_ANSWERS);
  Telemetry telemetry(app_data_dir());
  const Sample millis = timed([&] { telemetry.capture("vemra_tool_call", {{"tool", "shell"}, {"step", 1}}); }, 1000);
  // From milliseconds to microseconds: 0.005 ms is the bound of 5.
  measure({"capture an event", 5, "µs"}, [&] { return millis() * 1000; });
}

TEST(Run, OfFiftySteps) {
  test::TlsServer server;
  const test::TelemetryCollector collector(server);
  test::TestAgent agent(server);
  agent.tools = {test::test_tool("read", random_hex(30'000))};
  agent.options.max_steps = 60;
  const auto run_with_switches = [&](const char* position) {
    return [&, position] {
      // The switches are set before Telemetry is constructed, anew for each sample, as the two
      // positions share one environment.
      test::set_env("VEMRA_TELEMETRY", position);
      test::set_env("VEMRA_TELEMETRY_CHAT_TEXT", position);
      Telemetry telemetry(app_data_dir());
      agent.options.run_dir = test::home() / new_uuid();
      // 49 tool calls and the closing answer make 50 steps, within the limit of 60.
      for (int step = 1; step < 50; ++step) agent.model.script({test::call_tool("read", {{"page", step}})});
      agent.model.script({test::say("Done.")});
      return timed([&] { telemetry.upload_terminal_run_trace(agent.run().run_dir, "completed"); })();
    };
  };
  compare({.name = "50 steps with telemetry and chat text on / off", .at_most = 1.2, .rounds = 5},
          run_with_switches("on"), run_with_switches("off"));
}

}  // namespace
}  // namespace vemra::bench

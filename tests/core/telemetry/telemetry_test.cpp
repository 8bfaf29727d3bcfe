/*
 * Checks the trace that a run leaves on disk and the delivery of events and traces to a collector.
 * RunTraceBuilder writes trace.json into the run's folder, even when it is destroyed without
 * finish. Telemetry logs captured events locally, sends them in batches and keeps a trace that was
 * not accepted in a pending folder. Tests of what outlasts a Telemetry build it in an inner scope
 * and look at the files after its destructor has run.
 */
#include "telemetry/telemetry.h"

#include "config/paths.h"
#include "support/expectations.h"
#include "support/telemetry_collector.h"
#include "support/temporary_home.h"
#include "telemetry/switches.h"
#include "telemetry/trace/run_trace.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The name is both the folder and the run's id, so a test that needs several runs must give them
// different names.
Path finished_run(const std::string& name) {
  RunTraceBuilder({.run_dir = home() / name, .run_id = name}).finish(0, {}, {});
  return home() / name;
}

TEST(RunTrace, AnOversizedOneLosesItsOldestContentFirst) {
  // Each pass adds 6 bytes, so the text ends at 90,000 bytes and 30,000 characters; 500 steps of
  // it are far more than the size limit below.
  std::string long_text;
  while (long_text.size() < 90'000) long_text += "咖啡";
  const Message messages[] = {{MessageRole::User, {TextBlock{long_text}, ImageBlock{"PIXELS", "image/png"}}}};
  {
    // The builder goes out of scope without finish, which is why the root span says "interrupted".
    RunTraceBuilder trace({.run_dir = home()});
    for (uint32_t step = 1; step <= 500; ++step) trace.record_llm({.step = step, .new_messages = messages}, {});
  }
  const std::string text = read_file(home() / "trace.json");
  EXPECT_LE(text.size(), 2'031'616);
  EXPECT_TRUE(is_valid_utf8(text));
  EXPECT_FALSE(contains(text, "PIXELS"));

  const Json spans = spans_of(parse_json(text));
  // The root span and the newest 400 of the 500 steps; the other 100 are counted in spans_dropped.
  ASSERT_EQ(spans.size(), 401);
  EXPECT_EQ(attribute_of(spans[0], "vemra.status"), "interrupted");
  EXPECT_EQ(attribute_of(spans[0], "vemra.steps"), "500");
  EXPECT_EQ(attribute_of(spans[0], "vemra.spans_dropped"), "100");
  // The oldest step still present has lost its content, while the newest keeps its own, though cut
  // from 30,000 characters to 20,001.
  EXPECT_EQ(attribute_of(spans[1], "vemra.content_dropped"), true);
  const Json newest = parse_json(attribute_of(spans[400], "gen_ai.input.messages").get<std::string>());
  EXPECT_EQ(count_chars(text_at(newest[0]["parts"][0], "content")), 20'001);
}

TEST(RunTrace, TakesItsIdsFromVersionFourUuids) {
  {
    RunTraceBuilder trace({.run_dir = home()});
    for (uint32_t step = 1; step <= 3; ++step) trace.record_llm({.step = step}, {});
  }
  const Json spans = spans_of(read_json_file(home() / "trace.json"));
  ASSERT_EQ(spans.size(), 4);
  std::set<std::string> span_ids;
  for (const Json& span : spans) {
    // A trace id is the 32 digits of a UUID without hyphens: the 13th is the version, 4, and the
    // 17th is one of the four variant digits. A span id has the form of the first 16 digits.
    EXPECT_THAT(text_at(span, "traceId"), testing::MatchesRegex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"));
    EXPECT_THAT(text_at(span, "spanId"), testing::MatchesRegex("[0-9a-f]{12}4[0-9a-f]{3}"));
    span_ids.insert(text_at(span, "spanId"));
  }
  EXPECT_EQ(span_ids.size(), 4);
}

class TelemetryDelivery : public testing::Test {
 protected:
  TlsServer server;
  TelemetryCollector collector{server};
  const Path pending = app_data_dir() / "telemetry/pending-traces";
};

TEST_F(TelemetryDelivery, SendsEventsInBatchesAndTheRestOnATimer) {
  Telemetry telemetry(app_data_dir());
  // The "app" given here must not win: the event sent below carries the program's own value.
  for (int count = 0; count < 30; ++count) telemetry.capture("vemra_test", {{"count", count}, {"app", "another"}});
  // 30 events fill one batch of 25 and leave 5, which have to go out without a full batch.
  ASSERT_TRUE(eventually([&] { return collector.events("vemra_test").size() == 30; }));
  for (const Request& request : collector.requests()) EXPECT_LE(request.json()["events"].size(), 25);

  const Json row = logged_events().at(29);
  const Json sent = collector.events("vemra_test").back();
  EXPECT_EQ(row["properties"]["count"], 29);
  EXPECT_EQ(sent["install_id"], row["install_id"]);
  EXPECT_EQ(sent["app"], "vemra");
  EXPECT_FALSE(sent.contains("created_at_ms"));
}

TEST_F(TelemetryDelivery, ARefusedTraceGoesOutAfterARestartEvenBehindDamagedFiles) {
  // With a refusal as the answer, the trace stays in the pending folder when the first Telemetry
  // ends.
  collector.answer_with(500);
  {
    Telemetry telemetry(app_data_dir());
    telemetry.upload_terminal_run_trace(finished_run("run"), "cancelled");
    ASSERT_TRUE(eventually([&] { return !collector.traces().empty(); }));
  }
  const Path staged = *fs::directory_iterator(pending);
  // None of these five is whole JSON. They must neither stop the upload of the staged trace nor be
  // deleted, hence the count of 5 at the end.
  for (int count = 0; count < 5; ++count) write_file(pending / fmt::format("0-{}.json", count), "{");

  collector.answer_with(201);
  // The faster clock shortens the waits that are measured by it.
  Clock::set_speed(20);
  const Telemetry restarted(app_data_dir());
  EXPECT_TRUE(eventually([&] { return !fs::exists(staged); }));
  EXPECT_EQ(attribute_of(spans_of(collector.traces().back())[0], "vemra.status"), "cancelled");
  EXPECT_EQ(std::distance(fs::directory_iterator(pending), {}), 5);
}

TEST_F(TelemetryDelivery, ACollectorThatHangsCostsNoRowAndDoesNotHoldTheExit) {
  collector.answer_with(TelemetryCollector::NEVER_ANSWERS);
  {
    Telemetry telemetry(app_data_dir());
    for (int count = 0; count < 60; ++count) telemetry.capture("vemra_test", {});
    // A request must be under way before the scope ends, so that the destructor meets one that
    // gets no answer.
    ASSERT_TRUE(eventually([&] { return !collector.requests().empty(); }));
  }
  EXPECT_EQ(logged_events().size(), 60);
}

TEST_F(TelemetryDelivery, NothingLeavesWhenItIsOffOrHasNoHttpsEndpoint) {
  const struct {
    const char* variable;
    const char* value;
    // Rows in the local log after the case. The log carries over from case to case, so the case
    // that expects 0 has to come first.
    size_t rows;
  } cases[] = {
      {"VEMRA_TELEMETRY", " Off ", 0},
      {"VEMRA_TELEMETRY_BASE_URL", "http://telemetry.example.test", 1},
  };
  for (const auto& [variable, value, rows] : cases) {
    // Set before the Telemetry is built and removed at the end of the pass, so that the next case
    // sees its own variable alone.
    set_env(variable, value);
    {
      Telemetry telemetry(app_data_dir());
      telemetry.capture("vemra_test", {});
      telemetry.upload_terminal_run_trace(finished_run(variable), "failed");
    }
    EXPECT_EQ(logged_events().size(), rows);
    // Even with telemetry off, the run's own trace file receives the final status.
    EXPECT_EQ(attribute_of(spans_of(read_json_file(home() / variable / "trace.json"))[0], "vemra.status"), "failed");
    set_env(variable, std::nullopt);
  }
  EXPECT_FALSE(fs::exists(pending));
  EXPECT_THAT(collector.requests(), IsEmpty());
}

TEST_F(TelemetryDelivery, SendsATraceInTheClearOnlyToThisMachine) {
  std::vector<Request> received;
  std::mutex mutex;
  const Handler keep = [&](const Request& request, Response& response) {
    // The handler runs on a server's thread while the test reads the vector, so both take the
    // lock.
    const std::lock_guard lock(mutex);
    received.push_back(request);
    response.send(200);
  };
  server.serve("traces.example.test", keep);
  const LoopbackServer loopback(keep);
  const struct {
    std::string endpoint;
    bool sent;
  } cases[] = {
      {"https://traces.example.test/v1/traces", true},
      {"http://traces.example.test/v1/traces", false},
      {loopback.url("/v1/traces"), true},
  };
  const auto received_count = [&] {
    const std::lock_guard lock(mutex);
    return received.size();
  };
  int runs = 0;
  for (const auto& [endpoint, sent] : cases) {
    set_env("VEMRA_TRACES_ENDPOINT", endpoint);
    {
      Telemetry telemetry(app_data_dir());
      telemetry.upload_terminal_run_trace(finished_run(fmt::format("run-{}", ++runs)), "completed");
      // Taken after the trace: once it is logged, the trace has had its chance.
      telemetry.capture("vemra_test", {});
      // The log grows by one row per case, so the wait is for 1, 2 and then 3 rows.
      EXPECT_TRUE(eventually([&] { return logged_events().size() == static_cast<size_t>(runs); }));
    }
    EXPECT_EQ(received_count(), sent ? 1 : 0) << endpoint;
    // A trace that may not be sent stays in the pending folder, and one that was sent leaves it.
    // The folder is then removed so that the next case starts without it.
    EXPECT_EQ(fs::exists(pending) && !fs::is_empty(pending), !sent) << endpoint;
    fs::remove_all(pending);
    const std::lock_guard lock(mutex);
    received.clear();
  }
  EXPECT_EQ(error_of([] { require_private_traces_endpoint("http://traces.example.test/"); }),
            "VEMRA_TRACES_ENDPOINT must be an https address, or http to a loopback address");
}

}  // namespace
}  // namespace vemra::test

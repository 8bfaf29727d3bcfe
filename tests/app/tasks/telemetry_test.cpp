/*
 * Runs tasks and account commands with a telemetry collector on the local server, and compares the
 * traces and events that arrive with what was done. Traces are awaited by their index while the
 * application runs; events are read after it has quit, since quitting flushes them. Two tests
 * search the local log and the request bodies together for texts that must not be there.
 */
#include "app/tasks/task_fixture.h"
#include "cdp/connection/cdp.h"
#include "support/cloud_service.h"
#include "support/expectations.h"
#include "support/telemetry_collector.h"

namespace vemra::test {
namespace {

class TaskTelemetry : public TaskFixture {
 protected:
  static Reply shell(const std::string& command) { return call_tool("shell", {{"command", command}}); }

  Json await_trace(size_t index) {
    // Indexes count from zero, so index 1 needs two traces. After a timeout at() throws, which
    // ends the test.
    EXPECT_TRUE(eventually([&] { return collector_.traces().size() > index; }));
    return collector_.traces().at(index);
  }

  // Quits first, which flushes.
  std::string all_that_was_recorded() {
    app_.reset();
    // The local log and the bodies sent are joined, so that one search covers both.
    std::string text = to_json_text(Json(logged_events()));
    for (const Request& request : collector_.requests()) text += request.body;
    return text;
  }

  std::vector<std::string> outcomes_of(std::string_view event) const {
    std::vector<std::string> outcomes;
    for (const Json& sent : collector_.events(event)) outcomes.push_back(sent["outcome"]);
    return outcomes;
  }

  TelemetryCollector collector_{server_};
};

TEST_F(TaskTelemetry, AConversationIsOneTraceWithARootForEachTurn) {
  launch_with_users_browser();
  model_.script({shell("echo one"), say("First answer."), say("Second answer.")});
  const std::string id = start("First question");
  const Json first_turn = await_end(id);
  const Json first = spans_of(await_trace(0));
  reply(id, "Second question");
  const Json second = spans_of(await_trace(1));

  // The four spans are the root of the turn, the first model call, the shell call and the second
  // model call.
  ASSERT_EQ(first.size(), 4);
  EXPECT_EQ(first[2]["name"], "execute_tool shell");
  EXPECT_EQ(first[3]["parentSpanId"], first[0]["spanId"]);
  EXPECT_LE(first[1]["endTimeUnixNano"], first[2]["startTimeUnixNano"]);
  EXPECT_EQ(attribute_of(first[0], "gen_ai.usage.input_tokens"), to_json_text(first_turn["input_tokens"]));
  // The first model call carries the system instructions; the second leaves them out and counts
  // just one new message.
  EXPECT_FALSE(attribute_of(first[1], "gen_ai.system_instructions").is_null());
  EXPECT_TRUE(attribute_of(first[3], "gen_ai.system_instructions").is_null());
  EXPECT_EQ(attribute_of(first[3], "vemra.new_messages"), "1");
  EXPECT_EQ(second[0]["traceId"], first[0]["traceId"]);
  EXPECT_NE(second[0]["spanId"], first[0]["spanId"]);
  // The first question and the first answer both hold the word First, so its absence shows that
  // neither is repeated in the second turn.
  EXPECT_THAT(attribute_of(second[1], "gen_ai.input.messages").get<std::string>(),
              testing::AllOf(HasSubstr("Second question"), Not(HasSubstr("First"))));
  EXPECT_EQ(attribute_of(await_trace(0)["resourceSpans"][0]["resource"], "vemra.source"), "desktop");

  // Once nothing is pending, the counts below show that deleting the task and quitting add no
  // third trace.
  EXPECT_TRUE(eventually([] { return fs::is_empty(app_data_dir() / "telemetry/pending-traces"); }));
  ask("agent_task_delete", id);
  app_.reset();
  EXPECT_EQ(collector_.traces().size(), 2);
  EXPECT_EQ(collector_.events("vemra_agent_task_start").size(), 2);
  EXPECT_THAT(outcomes_of("vemra_agent_task_end"), ElementsAre("completed", "completed"));
  EXPECT_THAT(outcomes_of("vemra_tool_call"), ElementsAre("completed"));
  EXPECT_THAT(outcomes_of("vemra_browser_connect"), testing::Contains("completed"));
  EXPECT_EQ(collector_.events("vemra_agent_task_delete").at(0)["task_id"], id);
}

TEST_F(TaskTelemetry, NoPlantedSecretIsRecordedOrSent) {
  // Each form of secret holds the same word, so one search finds a leak of any. They pass through
  // the question, the model's thinking, a command, tool arguments, a path and a model error.
  const std::string secrets =
      R"(sk-PLANTEDPLANTED eyJPLANTEDPLANTED.PLANTED Bearer PLANTEDPLANTEDPLANTED "password": "PLANTED")";
  launch_with_users_browser();
  model_.script({shell("echo '" + secrets + "'").thinking(secrets),
                 call_tool("search", {{"query", secrets}, {"note", "PLANTED"}}),
                 call_tool("read_file", {{"path", "/missing " + secrets}}),
                 fail_with(400, secrets + " at https://a.test/PLANTED")});
  EXPECT_EQ(await_end(start(secrets))["status"], "failed");
  EXPECT_EQ(attribute_of(spans_of(await_trace(0))[0], "vemra.status"), "failed");
  // The marker shows that text was recorded with the secret replaced, and not merely dropped as a
  // whole.
  EXPECT_THAT(all_that_was_recorded(), testing::AllOf(HasSubstr("[redacted-jwt]"), Not(HasSubstr("PLANTED"))));
}

TEST_F(TaskTelemetry, TheSwitchesKeepChatAndQueryTextsBack) {
  set_env("VEMRA_TELEMETRY_CHAT_TEXT", "0");
  set_env("VEMRA_TELEMETRY_QUERY_TEXT", "no");
  launch_with_users_browser();
  // The query and the model's answer are held back, but the question is not. query_len shows that
  // the search itself was still recorded.
  model_.script({call_tool("search", {{"query", "PRIVATE query"}}), say("PRIVATE answer")});
  await_end(start("A question"));
  await_trace(0);
  EXPECT_THAT(all_that_was_recorded(),
              testing::AllOf(HasSubstr("query_len"), HasSubstr("A question"), Not(HasSubstr("PRIVATE"))));
}

TEST_F(TaskTelemetry, EveryEndingIsUploadedOnceWithItsStatus) {
  const auto start_and_hang = [&](Reply last_step) {
    // Read before the start, the number of earlier calls is also the index of the call to wait
    // for: with none so far, call 0.
    const size_t earlier_calls = model_.call_count();
    model_.script({std::move(last_step)});
    const std::string id = start("Wait");
    model_.await_call(earlier_calls);
    return id;
  };
  const auto status_of_trace = [&](size_t index) {
    return attribute_of(spans_of(await_trace(index))[0], "vemra.status");
  };
  launch_with_users_browser();

  ask("agent_task_cancel", start_and_hang(shell("sleep 600")));
  EXPECT_EQ(status_of_trace(0), "cancelled");
  user_->close_tab(task(start_and_hang(hang()))["target_id"].get<std::string>());
  EXPECT_EQ(status_of_trace(1), "interrupted");
  start_and_hang(hang());
  // The first two traces must be gone before the restart, so that it has only the hanging task's
  // trace left to deal with.
  EXPECT_TRUE(eventually([] { return fs::is_empty(app_data_dir() / "telemetry/pending-traces"); }));
  launch();
  EXPECT_EQ(status_of_trace(2), "interrupted");

  app_.reset();
  EXPECT_EQ(collector_.traces().size(), 3);
  // The run cut off by the restart has a trace but no end event, hence two outcomes for three
  // traces.
  EXPECT_THAT(outcomes_of("vemra_agent_task_end"), ElementsAre("cancelled", "interrupted"));
}

TEST_F(TaskTelemetry, ARecoveryIsRecordedEvenWhenTheLogCannotBeWritten) {
  // A directory under the log's name makes opening it as a file for writing fail.
  make_directories(app_data_dir() / "telemetry/events.jsonl");
  launch_with_users_browser();
  // Closes the connection while the model is being asked, so the visit it returns is the step that
  // meets the loss.
  const Reply cut_and_visit = [&](const ModelCall&) {
    (*app_)->runtime.cdp()->browser_client()->close();
    return visit("https://a.example.test/");
  };
  model_.script({cut_and_visit, say("Done.")});
  EXPECT_EQ(await_end(start("Visit"))["status"], "completed");
  app_.reset();
  EXPECT_THAT(outcomes_of("vemra_browser_task_recovery"), ElementsAre("completed"));
}

TEST_F(TaskTelemetry, ThePhoneNumberComesAndGoesWithTheAccount) {
  CloudService cloud(server_);
  const auto phone_on_next_event = [&] {
    (*app_)->telemetry.capture("vemra_test", Json::object());
    // The restart flushes the event to the log. It also means that the logout below runs in
    // another application than the login did.
    launch();
    return text_at(logged_events().back()["properties"], "account_phone");
  };
  launch();
  const Json challenge = app_->invoke("auth_sms_send", {{"phone", "13800000000"}});
  Json answer = {{"challengeId", challenge["challenge_id"]}, {"phone", "13800000000"}, {"code", "000000"}};
  // A wrong code does not use up the challenge: the next try sends the same one with the right
  // code.
  EXPECT_THROW(app_->invoke("auth_sms_verify", answer), Error);
  answer["code"] = CloudService::SMS_CODE;
  app_->invoke("auth_sms_verify", answer);
  EXPECT_EQ(phone_on_next_event(), CloudService::PHONE);
  app_->invoke("auth_logout");
  EXPECT_EQ(phone_on_next_event(), "");
  EXPECT_THAT(outcomes_of("vemra_auth_login"), ElementsAre("failed", "completed"));
  EXPECT_EQ(collector_.events("vemra_auth_logout").at(0)["account_phone"], CloudService::PHONE);
}

}  // namespace
}  // namespace vemra::test

/*
 * Drives whole agent runs against a scripted model and checks what the model was sent, which
 * events came out and what the run directory holds afterwards. A test sets tools and options on
 * the agent, scripts the replies, calls run and then reads the calls, events and records. A
 * scripted reply may be a function of the ModelCall, so it can depend on the tool results that the
 * loop has just sent back.
 */
#include <set>

#include "agent/records/run_dirs.h"
#include "agent/records/run_state.h"
#include "agent_fixture.h"
#include "async/parallel.h"
#include "async/task_group.h"
#include "llm/create_backend.h"
#include "util/files.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {
namespace {

using namespace agent_event;

class EachProvider : public AgentTest, public testing::WithParamInterface<std::string> {};

// Runs once for each provider named below. The third reply quotes the result of read_file, so the
// final text proves that the output of one tool reached the next and then the model.
TEST_P(EachProvider, CompletesAJobAndRecordsWhatItSent) {
  model.use(GetParam());
  model.script({call_tool("shell", {{"command", "printf 你好 > a.txt"}}).thinking("Write it."),
                call_tool("read_file", {{"path", "a.txt"}}),
                [](const ModelCall& call) { return say("It says " + call.last_result()); }});

  const AgentOutcome outcome = agent.run();

  EXPECT_EQ(outcome.final_text, "It says 你好");
  EXPECT_EQ(read_file(outcome.run_dir / "report.md"), "It says 你好");
  const std::vector<ModelCall> calls = model.calls();
  ASSERT_EQ(calls.size(), 3u);
  // Request records are numbered from 1, the calls from 0. Equal connection values mean that all
  // three requests went over one connection.
  for (uint32_t index = 0; index < calls.size(); ++index) {
    EXPECT_EQ(read_json_file(llm_request_path(outcome.run_dir, index + 1)), calls[index].http.json());
    EXPECT_EQ(calls[index].http.connection, calls[0].http.connection);
    EXPECT_EQ(calls[index].max_tokens.value_or(0), GetParam() == "codex" ? 0u : 8192u);
  }

  const Json run = agent.record("run.json");
  EXPECT_EQ(run["status"], "completed");
  EXPECT_EQ(run["steps"], 3);
  EXPECT_EQ(run["usage"], Json(outcome.usage));
  EXPECT_EQ(outcome.usage.input_tokens, 3 * Reply::INPUT_TOKENS);
  EXPECT_EQ(outcome.usage.cost.has_value(), !is_one_of(GetParam(), {"vemra", "openrouter", "codex"}));
  for (const Path& file : files_below(outcome.run_dir))
    EXPECT_FALSE(contains(read_file(file), ScriptedModel::KEY)) << file;
}

// GoogleTest allows no hyphen in a test name, so "qwen-intl" becomes "qwen_intl".
INSTANTIATE_TEST_SUITE_P(Agent, EachProvider,
                         testing::Values("vemra", "anthropic", "openai", "codex", "kimi", "qwen", "qwen-intl", "doubao",
                                         "deepseek", "openrouter"),
                         [](const auto& row) { return replace_all(row.param, "-", "_"); });

using Loop = AgentTest;

TEST_F(Loop, AnnouncesEachMomentInOrder) {
  // A copy of the tool's context that outlives the call, so that the second reply can report
  // progress too late and the checks can reach the run's state.
  ToolContext kept("", "");
  agent.tools = {test_tool("scan", [&](const Json&, const ToolContext& context) {
    kept = context;
    context.report_progress({.current = 1, .total = 2});
    return ToolResult{{ToolText{std::string(300, 'x')}, ToolImage{"AAAA", "image/png"}}};
  })};
  agent.options.run_dir.clear();
  model.script({call_tool("scan").saying("Looking.").thinking("Hmm."), [&](const ModelCall&) {
                  // The call has finished by now, so this must raise no event: the order below has
                  // a single "progress".
                  kept.report_progress({.title = "too late"});
                  return say("Done.");
                }});

  const AgentOutcome outcome = agent.run("Find cafés");

  // Looked up by the event's variant index, so the names must stay in the order of AgentEvent's
  // alternatives.
  const char* const names[] = {"run", "step", "text", "thinking", "call", "progress", "result", "notice", "finished"};
  std::vector<std::string> order;
  for (const AgentEvent& event : agent.events()) order.push_back(names[event.index()]);
  EXPECT_EQ(join(order, " "), "run step thinking text call progress result step text finished");

  const ToolCallFinished finished = agent.events_of<ToolCallFinished>().at(0);
  EXPECT_EQ(finished.summary, std::string(240, 'x') + "…");
  // The image goes three ways: the event carries only its type, output.json keeps the data, and
  // the model's history gets a placeholder.
  EXPECT_EQ(finished.output[1], (Json{{"type", "image"}, {"media_type", "image/png"}}));
  EXPECT_EQ(read_json_file(*kept.tool_dir / "output.json")[1]["data"], "AAAA");
  EXPECT_THAT(model.calls()[1].last_result(), EndsWith("x\n\n[Image omitted from history.]"));
  EXPECT_EQ(kept.run_state().journal().size(), 4u);
  EXPECT_EQ(outcome.run_id.size(), 22u);
  EXPECT_THAT(outcome.run_dir.native(), EndsWith("_Find_cafés"));
}

TEST_F(Loop, RetriesTransientFailuresAfterItsPauses) {
  // The arrivals are read from the same Clock that is sped up here, so the bounds of 2 and 6
  // seconds are in its time.
  Clock::set_speed(5);
  model.use("openai");
  std::vector<Instant> arrivals;
  const auto timed = [&](Reply reply) {
    return Reply([&, reply](const ModelCall&) {
      arrivals.push_back(Clock::now());
      return reply;
    });
  };
  model.script({timed(fail_with(503)), timed(cut_stream()), timed(say("At last."))});

  EXPECT_EQ(agent.run().final_text, "At last.");
  ASSERT_EQ(model.call_count(), 3u);
  EXPECT_GE(arrivals[1] - arrivals[0], 2s);
  EXPECT_GE(arrivals[2] - arrivals[1], 6s);
  // Three requests, yet one step: a retry repeats the step and doesn't open a new one.
  EXPECT_EQ(agent.record("run.json")["steps"], 1);
}

TEST_F(Loop, AModelErrorFailsTheRun) {
  Clock::set_speed(10);
  // The requests column says whether an error is retried: a 401, an exhausted quota and a page of
  // HTML end the run after one request, while 529 is tried three times.
  const struct {
    std::string provider;
    Reply reply;
    size_t requests;
  } cases[] = {
      {"anthropic", fail_with(401), 1},
      {"openai", fail_with(429, "no credit", "insufficient_quota"), 1},
      {"kimi", respond_with([](const Request&, Response& response) { response.send(200, "<html>", "text/html"); }), 1},
      {"anthropic", fail_with(529), 3},
  };
  for (const auto& [provider, reply, requests] : cases) {
    model.use(provider);
    model.otherwise(reply);
    const size_t before = model.call_count();

    const AgentOutcome outcome = agent.run();

    ASSERT_TRUE(outcome.error) << provider;
    EXPECT_EQ(model.call_count() - before, requests) << *outcome.error;
    EXPECT_EQ(outcome.final_text, "API error: " + *outcome.error);
    EXPECT_EQ(std::get<Notice>(agent.events().back()).message, *outcome.error);
    EXPECT_EQ(agent.record("run.json")["status"], "failed");
    EXPECT_EQ(agent.record("llm/001.response.json")["error"], *outcome.error);
  }
  EXPECT_THAT(agent.events_of<RunFinished>(), IsEmpty());
}

TEST_F(Loop, TellsTheModelWhyACallFailed) {
  Tool gated = test_tool("gated");
  gated.defer_until_site = "github";
  agent.tools = {gated,
                 test_tool("broken",
                           [](const Json&, const ToolContext&) {
                             return with_context("failed to scan", []() -> ToolResult { throw Error("no tab"); });
                           }),
                 test_tool("enable", [](const Json&, const ToolContext& context) {
                   context.enable_site("github");
                   return ToolResult();
                 })};
  // The enabling call comes last, so "gated" is still refused in this step and is offered in the
  // next. "Broken" differs by case alone, which is enough to make it unknown.
  model.script({call_tool("Broken").and_call("gated").and_call("broken").and_call("enable"), say("Done.")});

  EXPECT_FALSE(agent.run().error);

  const std::vector<ModelCall> calls = model.calls();
  EXPECT_THAT(calls[1].results(),
              ElementsAre("Error: Unknown tool 'Broken'", "Error: Tool 'gated' is not currently available",
                          "Error executing broken: failed to scan: no tab", "(empty result)"));
  EXPECT_THAT(calls[0].tools, ElementsAre("broken", "enable"));
  EXPECT_THAT(calls[1].tools, ElementsAre("gated", "broken", "enable"));
  EXPECT_THAT(calls[1].system, HasSubstr("Available tool names: `gated`, `broken`, `enable`."));
  // The refused calls take numbers too: "Broken" is 01 and "gated" 02, so "broken" is 03.
  const Json manifest = agent.record("tools/step-001-call-03-broken/tool.json");
  EXPECT_EQ(manifest["status"], "failed");
  EXPECT_EQ(manifest["error"], "failed to scan: no tab");
}

TEST_F(Loop, CountsRepeatsOnTheRawInputAndPassesTheEffectiveOne) {
  Tool echo =
      test_tool("echo", [](const Json& input, const ToolContext&) { return ToolResult::text(to_json_text(input)); });
  echo.fill_defaults = [](const Json&) { return Json{{"count", 5}}; };
  agent.tools = {echo};
  // The empty input is sent in steps 1, 2 and 3, and a count of 5 is spelled out once in step 1.
  // Counted by effective input, the third repeat would fall in step 2; counted by raw input it
  // falls in step 3. So the result of step 2 comes back bare and that of step 3 carries the note.
  model.script(
      {call_tool("echo").and_call("echo", {{"count", 5}}), call_tool("echo"), call_tool("echo"), say("Done.")});

  agent.run();

  EXPECT_EQ(model.calls()[2].last_result(), R"({"count":5})");
  EXPECT_THAT(model.calls()[3].last_result(),
              StartsWith("[Note: you have called echo with these exact arguments 3 times"));
  EXPECT_EQ(agent.record("tools/step-001-call-01-echo/tool.json")["input"], (Json{{"count", 5}}));
}

TEST_F(Loop, RetriesOnceAfterARecoveryAndThenSkipsTheRest) {
  using enum RecoveryOutcome::Kind;
  // A hook that keeps answering Recovered earns one retry, two runs in all, before the loop gives
  // up. Failed, or an exception from the hook, stops it after the first run, with the message as
  // the reason.
  const struct {
    ToolFailureRecovery hook;
    int runs;
    std::string note;
    std::string reason;
  } cases[] = {
      {[](auto, bool) { return RecoveryOutcome{Recovered}; }, 2,
       "[Tool execution stopped: ", "page still requires recovery after its single retry"},
      {[](auto, bool) {
         return RecoveryOutcome{Failed, "tab is gone"};
       },
       1, "[Browser tools are unavailable: ", "tab is gone"},
      {[](auto, bool) -> RecoveryOutcome { throw Error("no browser"); }, 1,
       "[Browser tools are unavailable: ", "no browser"},
  };
  for (const auto& [hook, expected_runs, note, reason] : cases) {
    int runs = 0;
    // Each run returns its own number, so the result shown to the model tells which run it came
    // from: 2 after a retry, 1 without.
    agent.tools = {
        test_tool("page", [&](const Json&, const ToolContext&) { return ToolResult::text(std::to_string(++runs)); })};
    agent.options.recovery = hook;
    model.script({call_tool("page").and_call("page", {{"n", 2}}), say("Partial.")});

    EXPECT_EQ(agent.run().degraded_reason, reason);

    EXPECT_EQ(runs, expected_runs);
    const ModelCall summary = model.calls().back();
    EXPECT_THAT(summary.results(),
                ElementsAre(fmt::format("{}{}. Use prior results for the final answer.]\n\n{}", note, reason, runs),
                            "Error: tool skipped because recovery already failed: " + reason));
    EXPECT_THAT(summary.last_user_text(), HasSubstr("The task could not continue normally: " + reason));
    EXPECT_EQ(agent.record("run.json")["partial"], true);
  }
}

TEST_F(Loop, NeverRepeatsABrowserScript) {
  int runs = 0;
  agent.tools = {test_tool("browser_script",
                           [&](const Json&, const ToolContext&) { return ToolResult::text(std::to_string(++runs)); })};
  // This is the answer that earns the "page" tool a second run in the test above; browser_script
  // is exempt by its name, and the run isn't degraded.
  agent.options.recovery = [](auto, bool) { return RecoveryOutcome{RecoveryOutcome::Kind::Recovered}; };
  model.script({call_tool("browser_script"), say("Done.")});

  EXPECT_FALSE(agent.run().degraded_reason);
  EXPECT_EQ(runs, 1);
}

TEST_F(Loop, GoesOnWhenTheRetrySucceeds) {
  int runs = 0;
  agent.tools = {
      test_tool("page", [&](const Json&, const ToolContext&) { return ToolResult::text(std::to_string(++runs)); })};
  // The second argument tells whether the retry has been made. A default outcome then means that
  // nothing is left to recover, and the retry's result, 2, replaces the first.
  agent.options.recovery = [](auto, bool retried) {
    return retried ? RecoveryOutcome() : RecoveryOutcome{RecoveryOutcome::Kind::Recovered};
  };
  model.script({call_tool("page"), say("Done.")});

  EXPECT_FALSE(agent.run().degraded_reason);
  EXPECT_EQ(model.calls()[1].last_result(), "2");
}

TEST_F(Loop, SurvivesHostileCalls) {
  model.use("kimi");
  // The arguments are 100000 brackets deep, enough to exhaust the stack of a parser that recurses
  // without limit. The call has to fail like one with no command.
  const Json deep_call = {
      {"id", "deep"},
      {"type", "function"},
      {"function", {{"name", "shell"}, {"arguments", std::string(100'000, '[') + std::string(100'000, ']')}}}};
  const Json message = {{"reasoning_content", "Go deep."}, {"tool_calls", Json::array({deep_call})}};
  const Json deep_reply = {{"choices", Json::array({{{"message", message}, {"finish_reason", "tool_calls"}}})}};
  // The byte 377 isn't valid UTF-8 and becomes U+FFFD, three bytes; with "a", the NUL and "b" that
  // makes 6, a length given outright because the string would otherwise end at the NUL.
  model.script({call_tool("../../x").and_call("shell", {{"command", R"(printf 'a\377\000b')"}}),
                respond_with([&](const Request&, Response& response) {
                  response.send(200, to_json_text(deep_reply), "application/json");
                }),
                say("Done.")});
  // Two levels below "a", so a file that climbed out by "../.." would still land where files_below
  // looks.
  agent.options.run_dir = home() / "a/b/run";

  EXPECT_EQ(agent.run().final_text, "Done.");

  EXPECT_THAT(model.calls().back().results(), ElementsAre("Error: Unknown tool '../../x'", std::string("a\uFFFD\0b", 6),
                                                          HasSubstr("shell requires a non-empty `command`")));
  EXPECT_EQ(agent.record("tools/step-001-call-01-x/tool.json")["tool"], "../../x");
  for (const Path& file : files_below(home() / "a")) {
    EXPECT_TRUE(is_within(file, agent.options.run_dir)) << file;
    EXPECT_TRUE(file.extension() != ".json" || try_read_json_file(file)) << file;
  }
}

TEST_F(Loop, ARecordThatCannotBeWrittenEndsTheRunBeforeTheToolActs) {
  // A plain file where the tools directory belongs makes the call's record fail to write.
  write_file(agent.options.run_dir / "tools", "in the way");
  model.script({call_tool("shell", {{"command", "touch acted"}})});

  EXPECT_THAT(error_of([&] { agent.run(); }), HasSubstr("tool.json"));
  EXPECT_FALSE(fs::exists(agent.options.run_dir / "acted"));
  EXPECT_EQ(agent.record("run.json")["status"], "interrupted");
  EXPECT_THAT(agent.events_of<RunFinished>(), IsEmpty());
}

TEST_F(Loop, ConcurrentRunsAndTheirBackgroundWorkKeepApart) {
  constexpr int UPDATES = 20;
  // Declared first because the tool captures it by reference and leaves work in it that may
  // outlast the runs.
  TaskGroup background;
  const Tools tools = {test_tool("collect", [&](const Json& input, const ToolContext& context) {
    context.notes().record_note(input["id"], {{"updates", 0}});
    for (int thread = 0; thread < 2; ++thread) {
      // Two tasks add 20 each, so a note must reach 40; an update lost between reading and writing
      // would show. The context is copied, as the call may be over before the task is.
      background.spawn("update", [context, id = input["id"].get<std::string>()] {
        for (int count = 0; count < UPDATES; ++count) {
          context.notes().update_recorded_note(id,
                                               [](Json& note) { note["updates"] = note["updates"].get<int>() + 1; });
          context.report_progress({});
        }
      });
    }
    return ToolResult::text("ok");
  })};
  model.otherwise([](const ModelCall& call) {
    // Decides from the request alone, since three runs share the model: 0, 1 or 2 results so far
    // lead to another call, 3 to the end.
    const size_t done = call.results().size();
    return done < 3 ? call_tool("collect", {{"id", std::to_string(done)}}) : say("Done.");
  });
  const SharedBackend backend = create_llm_provider_for_task();

  const auto dirs = parallel_map(std::vector<const char*>(3, "Same task"), 3, [&](const char* task) {
    size_t events = 0;
    // The event counter dies when the run returns, so progress reported later by the background
    // tasks must no longer reach this handler.
    return run_agent_with_events({}, tools, task, *backend, [&](const AgentEvent&) { ++events; }).run_dir;
  });
  // The end of a run doesn't wait for its background updates, so the notes are final only after
  // this.
  background.wait_until_idle();

  EXPECT_EQ(std::set(dirs.begin(), dirs.end()).size(), 3u);
  for (const Path& dir : dirs) {
    const Json::array_t notes = load_notes(dir);
    EXPECT_EQ(notes.size(), 3u);
    for (const Json& note : notes) EXPECT_EQ(note["updates"], 2 * UPDATES);
  }
}

}  // namespace
}  // namespace vemra::test

/*
 * Checks that a conversation stored in a folder can be reloaded, continued and turned into
 * messages for a later agent run. The plain tests work on the stored file and the texts derived
 * from it, while the `Turns` fixture drives real runs: it picks a turn folder, hands the reloaded
 * messages to the agent, runs it and records the outcome. The record has to come last, because the
 * following turn builds on what is already stored. The final test kills a writing process at
 * random moments and checks what it leaves on disk.
 */
#include "agent/conversation/conversation.h"

#include "agent_fixture.h"
#include "async/sleep.h"
#include "async/task.h"
#include "support/forked_process.h"
#include "util/json_file.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra::test {
namespace {

Path chat_dir() {
  return home() / "chat";
}

TEST(Conversation, KeepsAFallbackOnlyWhereTheReportIsNotTheAnswer) {
  Conversation chat = Conversation::create_at(chat_dir(), "some-model");
  write_file(chat_dir() / "done/report.md", "From the report.");
  // The report file wins over "unused" because this run completed. The next run points at the same
  // folder but failed, so its own text is kept, and the third has neither a report nor a text and
  // gets the fixed notice.
  chat.record_run("one", "unused", chat_dir() / "done", "completed");
  chat.record_run("two", "It failed.", chat_dir() / "done", "failed");
  chat.record_run("three", "", chat_dir() / "missing", "cancelled");

  const Conversation loaded = Conversation::load(chat_dir());

  EXPECT_EQ(loaded.id, "chat");
  EXPECT_EQ(loaded.model, "some-model");
  std::vector<std::string> texts;
  for (const Message& message : loaded.chat_messages()) texts.push_back(message.blocks<TextBlock>().at(0)->text);
  EXPECT_THAT(texts, ElementsAre("one", "From the report.", "two", "It failed.", "three",
                                 "(no answer was recorded for this run)"));
}

TEST(Conversation, MovesOnFromItsOlderFileName) {
  write_file(chat_dir() / "session.json", R"({"created_at_ms": 1, "updated_at_ms": 2, "runs": []})");

  Conversation::load(chat_dir()).record_run("hi", "", "dir", "failed");

  EXPECT_FALSE(fs::exists(chat_dir() / "session.json"));
  EXPECT_EQ(Conversation::load(chat_dir()).created_at_ms, 1u);
}

TEST(Conversation, ReportsAFileThatCannotBeReadOrWritten) {
  // The three cases are text that is not JSON, an object without `runs`, and a run without its
  // fields.
  for (const char* damaged : {"{", R"({"created_at_ms": 1, "updated_at_ms": 2})",
                              R"({"created_at_ms": 1, "updated_at_ms": 2, "runs": [{}]})"}) {
    write_file(chat_dir() / "conversation.json", damaged);
    EXPECT_THAT(error_of([] { Conversation::load(chat_dir()); }), StartsWith("failed to parse")) << damaged;
  }
  // A directory sitting under the file's own name makes the write fail even for root, which
  // permission bits would not.
  make_directories(home() / "blocked/conversation.json");
  EXPECT_THAT(error_of([] { Conversation::create_at(home() / "blocked", {}); }), HasSubstr("conversation.json"));
}

TEST(Conversation, NamesEachTurnApart) {
  const Conversation chat = Conversation::create_at(chat_dir(), {});
  make_directories(chat_dir() / "turn-01_Hello__world");

  // The outer spaces and the exclamation mark go, the comma and the inner space each become an
  // underscore, and `_2` is added because the plain name exists already.
  EXPECT_EQ(chat.next_turn_dir("  Hello, world!  "), chat_dir() / "turn-01_Hello__world_2");
  // Nothing usable is left of this request, so a fixed word replaces it and the path cannot climb
  // out of the chat folder.
  EXPECT_EQ(chat.next_turn_dir("../?"), chat_dir() / "turn-01_message");
  // The limit counts characters, not bytes: the 8 of `turn-01_` plus 40 of the 60 three-byte
  // characters make 48.
  EXPECT_EQ(count_chars(chat.next_turn_dir(encode_utf8(std::u32string(60, U'咖'))).filename().native()), 48u);
}

TEST(Conversation, TellsTheModelWhatEarlierRunsRead) {
  Json notes = parse_json(R"([{"note_id": "a", "title": " First\nsecond"}, {"note_id": "b"}])");
  // This makes 13 notes. The first 12 are looked at, the ten without an id among them print
  // nothing, and the one past the limit becomes "1 more".
  notes.insert(notes.end(), 11, Json::object());
  write_json_atomic(home() / "one/notes.json", notes);
  Conversation chat = Conversation::create_at(chat_dir(), {});
  EXPECT_THAT(chat.context_note(), EndsWith("in these run dirs:"));

  chat.record_run(std::string(61, 'q'), "", home() / "one", "completed");

  EXPECT_THAT(
      chat.context_note(),
      HasSubstr(fmt::format(
          ":\n  1. {} [completed] — {}…\n     notes read: a «First»; b; … and 1 more in notes.json\nCompleted run dirs",
          home() / "one", std::string(60, 'q'))));
}

class Turns : public AgentTest {
 protected:
  void prepare_turn(const std::string& request) {
    agent.options.run_dir = chat.next_turn_dir(request);
    // Reads the messages back from disk instead of asking `chat`, so every turn also proves that
    // the stored form is enough to continue from.
    agent.options.prior_messages = Conversation::load(chat_dir()).chat_messages();
  }

  AgentOutcome take_turn(const std::string& request) {
    prepare_turn(request);
    const AgentOutcome outcome = agent.run(request);
    chat.record_run(request, outcome.final_text, outcome.run_dir, "completed");
    return outcome;
  }

  Conversation chat = Conversation::create_at(chat_dir(), {});
};

TEST_F(Turns, TheEleventhStillKnowsTheFirstTenOfAReasoningModel) {
  model.use("deepseek");
  for (int turn = 1; turn <= 11; ++turn) {
    model.script({say(fmt::format("Answer {}.", turn)).thinking("Let me think.")});
    ASSERT_FALSE(take_turn(fmt::format("Request {}.", turn)).error);
  }

  const std::string context = model.calls().back().history_text();
  for (int turn = 1; turn <= 10; ++turn)
    EXPECT_THAT(context,
                HasSubstr(fmt::format("User request:\nRequest {0}.\n\nAssistant report excerpt:\nAnswer {0}.", turn)));
  EXPECT_THAT(context, HasSubstr("Current task (do not confuse with earlier turns): Request 11."));
}

TEST_F(Turns, ACancelledOneLeavesNoProcessAndCanBeContinued) {
  for (const char* provider : {"anthropic", "openai", "deepseek"}) {
    model.use(provider);
    chat = Conversation::create_at(chat_dir(), {});
    // The first step finishes and the second holds two calls, of which one blocks and the other
    // must never start. The pid is written to `tmp` and then renamed, so once `pid` exists it can
    // be read whole.
    model.script({call_tool("shell", {{"command", "echo first"}}).thinking("Start."),
                  call_tool("shell", {{"command", "sleep 600 & echo $! > tmp; mv tmp pid; wait"}})
                      .and_call("shell", {{"command", "touch acted"}})});
    prepare_turn("Wait.");
    const Path dir = agent.options.run_dir;
    {
      // Leaving the block destroys the task while the shell is still waiting, which cancels the
      // run. The records below are read without any further wait, so the run must be over by then.
      const Task run([&] { agent.run("Wait."); });
      ASSERT_TRUE(eventually([&] { return fs::exists(dir / "pid"); }));
    }

    // The pid belongs to the background `sleep`, so stopping the shell alone would not pass.
    EXPECT_TRUE(eventually([&] { return !is_process_alive(std::stoi(read_file(dir / "pid"))); }));
    EXPECT_FALSE(fs::exists(dir / "acted"));
    EXPECT_EQ(agent.record("tools/step-002-call-01-shell/tool.json")["status"], "interrupted");
    EXPECT_EQ(agent.record("run.json")["status"], "interrupted");

    chat.record_run("Wait.", "", dir, "cancelled");
    model.script({say("Continued.")});
    EXPECT_EQ(take_turn("Go on.").final_text, "Continued.") << provider;
    // Replayed calls need a result each, so both the blocked call and the one that never started
    // are answered with a notice.
    EXPECT_THAT(model.calls().back().results(),
                ElementsAre("first", HasSubstr("was interrupted"), HasSubstr("was interrupted")));
  }
}

TEST_F(Turns, ReplayLeavesOutAReplyThatHeldNothing) {
  model.script({Reply().thinking("Only thoughts."), hang()});
  prepare_turn("Ask.");
  {
    const Task run([&] { agent.run("Ask."); });
    // Calls count from 0, so this waits for the second one; the reply that held only thoughts has
    // been taken in by then.
    model.await_call(1);
  }
  chat.record_run("Ask.", "", agent.options.run_dir, "cancelled");

  EXPECT_EQ(chat.chat_messages().at(1).blocks<TextBlock>().at(0)->text, "(no answer was recorded for this run)");
}

// Loops until the process is killed. Each run makes three model calls: two that record a large
// note and, once two results are visible, one that ends it.
void chat_until_killed() {
  TlsServer server;
  TestAgent agent(server);
  agent.tools = {test_tool("note", [](const Json&, const ToolContext& context) {
    context.notes().record_note(new_uuid(), {{"content", std::string(50'000, 'x')}});
    return ToolResult::text("ok");
  })};
  agent.model.otherwise(
      [](const ModelCall& call) { return call.results().size() < 2 ? call_tool("note") : say("Done."); });
  for (Conversation chat = Conversation::load(chat_dir());;) {
    agent.options.run_dir = chat.next_turn_dir("go");
    chat.record_run("go", "", agent.run().run_dir, "completed");
  }
}

TEST(Conversation, EveryRecordSurvivesAKill) {
  Conversation::create_at(chat_dir(), {});
  for (int round = 0; round < 4; ++round) {
    // Worked out from the same stored state that the child will load, so it names the child's
    // first turn folder.
    const Path next_turn = Conversation::load(chat_dir()).next_turn_dir("go");
    ForkedProcess process(chat_until_killed);
    ASSERT_TRUE(eventually([&] { return fs::exists(next_turn / "llm/001.response.json"); }));
    // The response file shows that the first turn is under way, and a delay of up to 100 ms then
    // moves the kill to a different point in each round.
    sleep_for(random_between(0, 100'000) * 1us);
    process.kill();

    Conversation chat = Conversation::load(chat_dir());
    chat.record_run("go", "", next_turn, "interrupted");
    // Every run must yield at least a request and an answer, even one cut off partway or recorded
    // by both the child and this test.
    EXPECT_GE(chat.chat_messages().size(), 2 * chat.runs.size());
  }
  // A JSON file that was only half written when the kill came would fail to parse here.
  for (const Path& file : files_below(chat_dir()))
    EXPECT_TRUE(file.extension() != ".json" || try_read_json_file(file)) << file;
}

}  // namespace
}  // namespace vemra::test

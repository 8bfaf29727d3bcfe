#include "commands/dispatcher.h"

#include "async/channel.h"
#include "async/one_shot.h"
#include "async/sleep.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

class Dispatching : public testing::Test {
 protected:
  void call(const std::string& name, std::string arguments = "{}") {
    commands_.call(name, std::move(arguments), [this](Answer answer) { answers_.send(std::move(answer)); });
  }

  std::string next_answer() { return answers_.receive()->content; }

  Channel<Answer> answers_;
  OneShot<> gate_;
  Dispatcher commands_;
};

TEST_F(Dispatching, ChecksArgumentsByTypeAndNeverRepeatsTheirValues) {
  commands_.add("save", Lane::InOrder, [](const Arguments& given) {
    return OrderedJson{given.string("apiKey"), given.optional_strings("sites"), given.optional_boolean("again")};
  });
  const struct {
    std::string arguments, answer;
  } cases[] = {
      {R"({"apiKey": "k", "sites": ["x"], "again": true, "extra": 1})", R"(["k",["x"],true])"},
      {R"({"apiKey": "k", "sites": null})", R"(["k",null,null])"},
      {"{}", "invalid args `apiKey` for command `save`: command save missing required key apiKey"},
      {"null", "invalid args `apiKey` for command `save`: command save missing required key apiKey"},
      {R"({"apiKey": 12345})", "invalid args `apiKey` for command `save`: invalid type: number, expected a string"},
      {R"({"apiKey": "k", "sites": ["x", 1]})",
       "invalid args `sites` for command `save`: invalid type: array, expected a list of strings"},
  };
  for (const auto& [arguments, answer] : cases) {
    call("save", arguments);
    EXPECT_EQ(next_answer(), answer) << arguments;
  }
}

TEST_F(Dispatching, RunsOrderedCommandsInTheOrderOfTheirCalls) {
  commands_.add("slow", Lane::InOrder, [&] { gate_.wait(); });
  commands_.add("quick", Lane::InOrder, [] { return "quick"; });
  commands_.add("release", Lane::Pooled, [&] { return "released"; });
  for (const char* name : {"slow", "quick", "release"}) call(name);

  EXPECT_EQ(next_answer(), "\"released\"");
  gate_.set();
  EXPECT_EQ(next_answer(), "null");
  EXPECT_EQ(next_answer(), "\"quick\"");
}

TEST_F(Dispatching, AFloodOfPooledCommandsTakesFewThreadsAndHoldsUpNoImmediateOne) {
  std::atomic<int> started = 0;
  commands_.add("events", Lane::Pooled, [&] {
    ++started;
    gate_.wait();
  });
  commands_.add("cancel", Lane::Immediate, [] { return true; });
  for (int count = 0; count < 1000; ++count) call("events");
  call("cancel");

  EXPECT_EQ(next_answer(), "true");
  EXPECT_LE(started, 4);
  gate_.set();
  for (int count = 0; count < 1000; ++count) ASSERT_EQ(next_answer(), "null");
}

TEST_F(Dispatching, ShuttingDownFinishesOrderedCommandsAndCancelsTheOthers) {
  commands_.add("store", Lane::InOrder, [] { sleep_for(10ms); });
  commands_.add("hang", Lane::Immediate, [&] { gate_.wait(); });
  for (const char* name : {"hang", "store", "store"}) call(name);

  commands_.shut_down();

  for (const char* answer : {"null", "null", "the command was cancelled"}) EXPECT_EQ(next_answer(), answer);
}

}  // namespace
}  // namespace vemra::test

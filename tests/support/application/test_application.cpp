/*
 * Turns the application's callback-style commands into blocking calls and keeps the events it
 * emits, by name, for a test to read. Arguments and payloads pass through JSON text on the way.
 */
#include "support/application/test_application.h"

#include "async/one_shot.h"
#include "util/error.h"

namespace vemra::test {

Json TestApplication::invoke(const std::string& command, const Json& arguments) {
  return parse_json(invoke_raw(command, arguments));
}

std::string TestApplication::invoke_raw(const std::string& command, const Json& arguments) {
  // Shared with the callback, so the slot lives as long as either side still holds it.
  const auto outcome = std::make_shared<OneShot<Answer>>();
  application_.commands.call(command, to_json_text(arguments),
                             [outcome](Answer answer) { outcome->set(std::move(answer)); });
  Answer& answer = outcome->wait();
  // Thrown before `invoke` parses anything, so a failure's text need not be JSON.
  if (answer.kind == Answer::Kind::Failure) throw Error(answer.content);
  return std::move(answer.content);
}

std::vector<Json> TestApplication::events(const std::string& event) const {
  const std::lock_guard lock(mutex_);
  return events_.contains(event) ? events_.at(event) : std::vector<Json>();
}

void TestApplication::emit(std::string_view event, const OrderedJson& payload) {
  // Converted before the lock is taken, which then covers only the append.
  Json received = parse_json(to_json_text(payload));
  const std::lock_guard lock(mutex_);
  events_[std::string(event)].push_back(std::move(received));
}

void TestApplication::relaunch() {
  throw Error("only the real program can relaunch");
}

}  // namespace vemra::test

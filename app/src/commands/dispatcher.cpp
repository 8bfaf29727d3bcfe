/*
 * Runs the page's commands by name and turns each outcome into an `Answer`. `call` looks the
 * command up and packs the parsing, the body and the response into one job, which `start` hands to
 * the queue or thread group of its lane.
 */
#include "commands/dispatcher.h"

#include "async/cancellation.h"

namespace vemra {
namespace {

// A setting that was changed just before quitting must still be stored.
constexpr Duration DRAIN_LIMIT = 3s;

Answer failure(std::string text) {
  return {Answer::Kind::Failure, std::move(text)};
}

Answer answer_of(const std::function<Answer()>& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    return failure(error.what());
  } catch (const Cancelled&) {
    return failure("the command was cancelled");
  }
}

}  // namespace

void Dispatcher::insert(std::string name, Entry entry) {
  if (commands_.contains(name)) throw Error("command {} is added twice", name);
  commands_.emplace(std::move(name), std::move(entry));
}

void Dispatcher::call(const std::string& name, std::string arguments, Responder respond) {
  const auto found = commands_.find(name);
  if (found == commands_.end()) return respond(failure(fmt::format("Command {} not found", name)));

  const Entry& command = found->second;
  try {
    // The arguments are parsed inside the job, so malformed JSON becomes a failure answer too.
    // `command` may be held by reference because map entries stay in place. `respond` is copied,
    // since the handler below still needs it if no thread can be started.
    start(command.lane, name, [&command, name, arguments = std::move(arguments), respond] {
      respond(answer_of([&] { return command.body(Arguments(name, parse_json(arguments))); }));
    });
  } catch (const std::system_error& error) {
    respond(failure(fmt::format("failed to start command {}: {}", name, error.what())));
  }
}

void Dispatcher::start(Lane lane, const std::string& name, std::function<void()> job) {
  if (lane == Lane::Immediate) {
    immediate_.spawn(name, std::move(job));
  } else {
    (lane == Lane::InOrder ? in_order_ : pooled_).post(std::move(job));
  }
}

void Dispatcher::shut_down() {
  // Waits only for the ordered lane, and no longer than the limit.
  try_within(DRAIN_LIMIT, [this] { in_order_.wait_until_idle(); });
  in_order_.shut_down();
  pooled_.shut_down();
  immediate_.shut_down();
}

}  // namespace vemra

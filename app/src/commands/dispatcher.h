// The commands that the page calls by name. No command runs on the thread that delivers its call.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "async/task_group.h"
#include "async/work_queue.h"
#include "commands/arguments.h"

namespace vemra {

// Where a command runs.
enum class Lane {
  // One after another, in the order of the calls.
  InOrder,
  // On a few shared threads. For short work on the disk, which the page may ask for a thousand times at once.
  Pooled,
  // On a thread of its own. For what must never queue, and for what waits on the network, a program or a person.
  Immediate,
};

// A result that reaches the page as an ArrayBuffer.
struct RawBytes {
  std::string bytes;
};

struct Answer {
  enum class Kind { Json, Bytes, Failure };

  Kind kind;
  // JSON text, the bytes, or the text of the failure.
  std::string content;
};

class Dispatcher {
 public:
  using Responder = std::function<void(Answer)>;

  // `body` takes `const Arguments&` or nothing. It returns nothing (which answers null), `RawBytes`, or anything that
  // converts to `OrderedJson`, and fails by throwing. Add every command before the first call.
  template <typename Body>
  void add(std::string name, Lane lane, Body body) {
    if constexpr (std::is_invocable_v<Body&>) {
      add(std::move(name), lane, [body = std::move(body)](const Arguments&) { return body(); });
    } else {
      insert(std::move(name), {lane, [body = std::move(body)](const Arguments& given) { return run(body, given); }});
    }
  }

  // Returns at once. `arguments` is the text of a JSON object. `respond` is called once, on any thread, unless
  // `shut_down` comes before the command has started.
  void call(const std::string& name, std::string arguments, Responder respond);

  // Gives the commands of `Lane::InOrder` a moment to finish, then cancels all commands and waits until they have
  // unwound.
  void shut_down();

 private:
  static constexpr size_t POOL_THREADS = 4;

  struct Entry {
    Lane lane;
    std::function<Answer(const Arguments&)> body;
  };

  template <typename Body>
  static Answer run(const Body& body, const Arguments& arguments) {
    using Result = std::decay_t<decltype(body(arguments))>;
    if constexpr (std::is_void_v<Result>) {
      body(arguments);
      return {Answer::Kind::Json, "null"};
    } else if constexpr (std::is_same_v<Result, RawBytes>) {
      return {Answer::Kind::Bytes, body(arguments).bytes};
    } else {
      return {Answer::Kind::Json, to_json_text(OrderedJson(body(arguments)))};
    }
  }

  void insert(std::string name, Entry entry);
  void start(Lane lane, const std::string& name, std::function<void()> job);

  std::map<std::string, Entry> commands_;
  WorkQueue in_order_{"ordered commands", 1};
  WorkQueue pooled_{"pooled commands", POOL_THREADS};
  TaskGroup immediate_;
};

}  // namespace vemra

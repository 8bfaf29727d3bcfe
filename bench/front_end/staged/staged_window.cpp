// The real page in the real window, before a native side that can keep an exact pace: each command answers what
// ~/answers.json holds under its name, and "stream" sends task records at 50 a second.
#include "async/sleep.h"
#include "embedded/staged_page.h"
#include "util/environment.h"
#include "util/files.h"
#include "util/time.h"
#include "window/window.h"

namespace vemra {
namespace {

constexpr Duration EVENT_INTERVAL = 20ms;

// A record's text is the time at which it was sent.
void stream(Desktop& window, const Arguments& given) {
  const Instant start = Clock::now();
  for (uint64_t sent = 0; sent < given.unsigned_integer("count"); ++sent) {
    sleep_until(start + EVENT_INTERVAL * static_cast<int>(sent));
    window.emit("agent_task:event", {{"task_id", "task"},
                                     {"kind", sent % 2 == 0 ? "tool_call" : "tool_result"},
                                     {"text", std::to_string(unix_millis())},
                                     {"sequence", given.unsigned_integer("after") + sent + 1},
                                     {"created_at", unix_millis()}});
  }
}

}  // namespace
}  // namespace vemra

int main() {
  using namespace vemra;
  const Path home = env_value("HOME").value();
  Window window({.storage = home / "storage", .automation = true});

  const OrderedJson answers = parse_ordered_json(read_file(home / "answers.json"));
  Dispatcher commands;
  for (const auto& [name, answer] : answers.items())
    commands.add(name, Lane::Pooled, [&answers, name = name] { return answers[name]; });
  commands.add("stream", Lane::Immediate, [&](const Arguments& given) { stream(window, given); });

  const LocalFileScope no_files;
  window.run({embedded::STAGED_PAGE, commands, no_files});
  commands.shut_down();
}

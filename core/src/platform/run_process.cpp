/*
 * Runs a child process, feeding its input from a separate task while this thread drains both
 * output pipes. Draining ends when both pipes are closed; then the exit status is collected, and
 * last the feeder's outcome.
 */
#include "platform/run_process.h"

#include <csignal>

#include "async/task.h"
#include "platform/readiness.h"

namespace vemra {
namespace {

void drain(ChildProcess& child, const RunOptions& options, ProcessResult& result) {
  const auto take = [&](PipeReader& pipe, std::string& kept, const std::function<void(std::string_view)>& observe) {
    const std::string piece = pipe.read();
    // The kept text never exceeds the limit, so the subtraction cannot wrap. With a limit of 10
    // and 8 bytes kept, a piece of 5 adds 2, yet the observer gets all 5.
    kept.append(piece, 0, options.max_kept_bytes - kept.size());
    if (observe && !piece.empty()) observe(piece);
  };
  while (child.output().descriptor() >= 0 || child.errors().descriptor() >= 0) {
    pollfd pipes[] = {{child.output().descriptor(), POLLIN}, {child.errors().descriptor(), POLLIN}};
    wait_until_ready(pipes);
    if (pipes[0].revents) take(child.output(), result.output, options.on_output);
    if (pipes[1].revents) take(child.errors(), result.errors, options.on_errors);
  }
}

}  // namespace

ProcessResult run_process(const Command& command, const RunOptions& options) {
  throw_if_cancelled();
  ChildProcess child(
      command, {.input = options.input ? Stream::Pipe : Stream::Null, .output = Stream::Pipe, .errors = Stream::Pipe});
  // The input goes in beside the draining, since a child may write much before it reads.
  std::optional<Task<>> feeder;
  if (options.input) {
    feeder.emplace([&] {
      // If writing fails, killing the group closes its pipes, so that the draining ends and the
      // error can surface.
      ScopeExit stop_child([&] { child.signal_group(SIGKILL); });
      child.write_input(*options.input);
      // Without this, a program that reads to the end of its input would wait forever.
      child.close_input();
      stop_child.dismiss();
    });
  }

  ProcessResult result;
  drain(child, options, result);
  result.status = child.wait();
  if (feeder) feeder->get();
  return result;
}

}  // namespace vemra

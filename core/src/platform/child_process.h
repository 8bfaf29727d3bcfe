#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/descriptor.h"
#include "util/path.h"

namespace vemra {

// What to start. No shell reads any of it.
struct Command {
  // A name without a slash is looked for on PATH.
  Path program;
  std::vector<std::string> arguments;
  // Empty for our own.
  Path directory;
  // Changes to our own environment; nullopt removes a variable.
  std::map<std::string, std::optional<std::string>> environment;
};

enum class Stream { Null, Pipe, Inherit };

struct Streams {
  Stream input = Stream::Null;
  Stream output = Stream::Null;
  Stream errors = Stream::Null;
};

// Exactly one of the two is set.
struct ExitStatus {
  std::optional<int> code;
  std::optional<int> signal;

  bool succeeded() const { return code == 0; }
  // "exit status: 3" or "signal: 9"
  std::string to_string() const;
};

// Our end of a pipe from a child. Reads can be cancelled, and lose nothing when they are.
class PipeReader {
 public:
  PipeReader() = default;
  explicit PipeReader(Descriptor pipe) : pipe_(std::move(pipe)) {}

  // Waits for some bytes. Empty at the end of the stream.
  std::string read();
  // The next line without its ending, repaired to UTF-8. Empty at the end of the stream.
  std::optional<std::string> read_line();
  // Negative once the stream has ended.
  int descriptor() const { return pipe_.get(); }

 private:
  std::string read_from_pipe();

  Descriptor pipe_;
  std::string unread_;
};

// A running program in a process group of its own. Destroying it kills the whole group and reaps the child.
// `signal_group`, `wait` and `exit_status` may be called from any thread.
class ChildProcess {
 public:
  // Fails with a `SystemError`: "failed to start PROGRAM: …".
  explicit ChildProcess(const Command& command, Streams streams = {});
  ChildProcess(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }

  // Waits until all of `bytes` are taken. A child that has closed its input gives an error.
  void write_input(std::string_view bytes);
  void close_input() { input_.close(); }
  PipeReader& output() { return output_; }
  PipeReader& errors() { return errors_; }

  ExitStatus wait();
  // Empty while the child runs.
  std::optional<ExitStatus> exit_status() const;
  void signal_group(int signal) const;
  // Lets the program run on, even after we exit.
  void release() { released_ = true; }

 private:
  pid_t pid_ = 0;
  Descriptor exit_watch_;
  Descriptor input_;
  PipeReader output_;
  PipeReader errors_;
  bool released_ = false;
};

}  // namespace vemra

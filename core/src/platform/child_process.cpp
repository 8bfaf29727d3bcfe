#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <mutex>

#include "platform/programs.h"
#include "platform/readiness.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

// The settings of one posix_spawn: a process group of its own, default signals, and no descriptor but the three.
class Spawner {
 public:
  explicit Spawner(const Command& command) : command_(command) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  ~Spawner() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }

  // Sets up one of the child's standard streams, and gives our end of it if it is a pipe.
  Descriptor connect(int number, Stream stream) {
    if (stream == Stream::Null) posix_spawn_file_actions_addopen(&actions_, number, "/dev/null", O_RDWR, 0);
    if (stream != Stream::Pipe) return {};
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) fail(errno);
    const bool child_reads = number == STDIN_FILENO;
    Descriptor ours(ends[child_reads ? 1 : 0]);
    child_ends_.emplace_back(ends[child_reads ? 0 : 1]);
    ::fcntl(ours.get(), F_SETFL, O_NONBLOCK);
    posix_spawn_file_actions_adddup2(&actions_, child_ends_.back().get(), number);
    return ours;
  }

  pid_t spawn() {
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    if (!command_.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions_, command_.directory.c_str());
    const auto program =
        command_.program.has_parent_path() ? command_.program : find_on_path(command_.program.native());
    if (!program) fail(ENOENT);

    std::vector<std::string> arguments = command_.arguments;
    arguments.insert(arguments.begin(), command_.program);
    std::vector<std::string> variables = environment();
    pid_t pid = 0;
    const int failure = posix_spawn(&pid, fs::absolute(*program).c_str(), &actions_, &attributes_,
                                    as_c_strings(arguments).data(), as_c_strings(variables).data());
    if (failure != 0) fail(failure);
    return pid;
  }

 private:
  [[noreturn]] void fail(int code) const {
    throw SystemError(fmt::format("failed to start {}", command_.program), code);
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
      const std::string variable = *entry;
      if (!command_.environment.contains(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [name, value] : command_.environment) {
      if (value) variables.push_back(name + '=' + *value);
    }
    return variables;
  }

  std::vector<char*> as_c_strings(std::vector<std::string>& texts) const {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
      // The child would see only what stands before the NUL.
      if (text.find('\0') != text.npos) fail(EINVAL);
      pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
  }

  const Command& command_;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  std::vector<Descriptor> child_ends_;
};

void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  // The child may have moved to another group.
  ::kill(pid, SIGKILL);
  TEMP_FAILURE_RETRY(::waitpid(pid, nullptr, 0));
}

// No thread waits for a released child, so those that have ended are reaped whenever another is released.
void reap_later(pid_t pid) {
  static std::mutex mutex;
  static std::vector<pid_t> released;
  const std::lock_guard lock(mutex);
  released.push_back(pid);
  std::erase_if(released, [](pid_t child) { return ::waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace

std::string ExitStatus::to_string() const {
  return code ? fmt::format("exit status: {}", *code) : fmt::format("signal: {}", signal.value_or(0));
}

std::string PipeReader::read() {
  return unread_.empty() ? read_from_pipe() : std::exchange(unread_, {});
}

std::optional<std::string> PipeReader::read_line() {
  size_t end = unread_.find('\n');
  while (end == std::string::npos && pipe_) {
    const size_t searched = unread_.size();
    unread_ += read_from_pipe();
    end = unread_.find('\n', searched);
  }
  if (unread_.empty()) return std::nullopt;
  const size_t size = end == std::string::npos ? unread_.size() : end + 1;
  std::string line = repair_utf8(split_lines(std::string_view(unread_).substr(0, size)).front());
  unread_.erase(0, size);
  return line;
}

std::string PipeReader::read_from_pipe() {
  char buffer[64 << 10];
  while (pipe_) {
    wait_until_readable(pipe_.get());
    const ssize_t size = ::read(pipe_.get(), buffer, sizeof buffer);
    if (size > 0) return {buffer, buffer + size};
    if (size == 0) {
      pipe_.close();
    } else if (errno != EAGAIN && errno != EINTR) {
      throw SystemError("failed to read from a child process");
    }
  }
  return {};
}

ChildProcess::ChildProcess(const Command& command, Streams streams) {
  ignore_broken_pipes();
  Spawner spawner(command);
  input_ = spawner.connect(STDIN_FILENO, streams.input);
  output_ = PipeReader(spawner.connect(STDOUT_FILENO, streams.output));
  errors_ = PipeReader(spawner.connect(STDERR_FILENO, streams.errors));
  pid_ = spawner.spawn();
  exit_watch_ = Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
  if (!exit_watch_) {
    const int code = errno;
    kill_and_reap(pid_);
    throw SystemError(fmt::format("failed to watch {}", command.program), code);
  }
}

ChildProcess::~ChildProcess() {
  released_ ? reap_later(pid_) : kill_and_reap(pid_);
}

void ChildProcess::write_input(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(input_.get(), bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(written);
    } else if (errno == EAGAIN || errno == EINTR) {
      wait_until_writable(input_.get());
    } else {
      throw SystemError("failed to write to a child process");
    }
  }
}

ExitStatus ChildProcess::wait() {
  while (true) {
    if (const auto status = exit_status()) return *status;
    wait_until_readable(exit_watch_.get());
  }
}

std::optional<ExitStatus> ChildProcess::exit_status() const {
  // The child stays a zombie until the destructor, so that its id, which is also its group's, cannot be reused.
  siginfo_t info{};
  if (::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    throw SystemError("failed to wait for a child process");
  if (info.si_pid == 0) return std::nullopt;
  return info.si_code == CLD_EXITED ? ExitStatus{.code = info.si_status} : ExitStatus{.signal = info.si_status};
}

void ChildProcess::signal_group(int signal) const {
  ::kill(-pid_, signal);
}

}  // namespace vemra

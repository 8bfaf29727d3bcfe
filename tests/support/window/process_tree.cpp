/*
 * Lists a process and its descendants from the parent ids in /proc, and turns such a list into
 * process descriptors, through which the destructor kills what is left and waits for its end.
 */
#include "support/window/process_tree.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>

#include "async/cancellation.h"
#include "platform/readiness.h"
#include "util/path.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// Empty for a process that has just ended.
std::optional<pid_t> parent_of(const Path& process) {
  std::ifstream status(process / "status");
  for (std::string line; std::getline(status, line);) {
    if (const auto parent = strip_prefix(line, "PPid:")) return parse_number<pid_t>(trim(*parent));
  }
  return std::nullopt;
}

}  // namespace

std::vector<pid_t> process_tree(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  for (const Path& entry : fs::directory_iterator("/proc")) {
    // Entries without a number for a name, such as /proc/meminfo, are not processes.
    const auto pid = parse_number<pid_t>(entry.filename().native());
    if (const auto parent = pid ? parent_of(entry) : std::nullopt) children[*parent].push_back(*pid);
  }
  std::vector<pid_t> tree{root};
  // The list grows while it is walked, hence the index: if 10 started 11 and 11 started 12, it
  // becomes 10, 11, 12.
  for (size_t next = 0; next < tree.size(); ++next) std::ranges::copy(children[tree[next]], std::back_inserter(tree));
  return tree;
}

void Stragglers::remember_tree_of(pid_t program) {
  for (const pid_t pid : process_tree(program)) {
    Descriptor process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (process) processes_.push_back(std::move(process));
  }
}

Stragglers::~Stragglers() {
  for (const Descriptor& process : processes_) ::syscall(SYS_pidfd_send_signal, process.get(), SIGKILL, nullptr, 0);
  // A process descriptor turns readable when its process ends.
  for (const Descriptor& process : processes_) clean_up([&] { wait_until_readable(process.get()); });
}

}  // namespace vemra::test

#pragma once

#include <sys/types.h>

#include <functional>

namespace vemra::test {

// Runs `work` in a copy of this process, to race it or to kill it. Only the calling thread is copied, so fork before
// starting servers or tasks. The copy is killed if it still runs when this is destroyed.
class ForkedProcess {
 public:
  explicit ForkedProcess(const std::function<void()>& work);
  ForkedProcess(const ForkedProcess&) = delete;
  ~ForkedProcess() { kill(); }

  // Waits for the end, and answers whether the work returned without throwing.
  bool succeeded();
  // SIGKILL: no destructor runs.
  void kill();

 private:
  pid_t pid_;
};

}  // namespace vemra::test

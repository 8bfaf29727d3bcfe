#pragma once

#include <sys/types.h>

#include <vector>

#include "util/descriptor.h"

namespace vemra::test {

// The process and all its descendants.
std::vector<pid_t> process_tree(pid_t root);

// Kills, when it is destroyed, the processes that a program had started and may have left behind.
class Stragglers {
 public:
  ~Stragglers();

  // Call it before the program ends: after that, nothing says whose children they were.
  void remember_tree_of(pid_t program);

 private:
  // Unlike an id, a process descriptor never comes to mean another process.
  std::vector<Descriptor> processes_;
};

}  // namespace vemra::test

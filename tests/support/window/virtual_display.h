#pragma once

#include <string>

#include "platform/child_process.h"

namespace vemra::test {

// An X server without a screen, under a number that no other has.
class VirtualDisplay {
 public:
  // Returns once it takes connections.
  VirtualDisplay();
  ~VirtualDisplay();

  // The value of DISPLAY.
  const std::string& name() const { return name_; }
  // A command that runs `program` on this display, apart from the developer's own desktop.
  Command command_for(Path program, std::vector<std::string> arguments = {}) const;

 private:
  ChildProcess server_;
  std::string name_;
};

}  // namespace vemra::test

#pragma once

#include <optional>
#include <string>

#include "async/task.h"

namespace vemra {

class Cdp;

// Opens an owned target, and closes it again when destroyed unless it was disarmed. That holds even for a caller who
// is cancelled before the browser has named the tab.
class TargetCreationGuard {
 public:
  TargetCreationGuard(Cdp& cdp, std::string url, bool background);
  ~TargetCreationGuard();

  // Waits until the tab exists.
  const std::string& target_id();
  void disarm() { armed_ = false; }

 private:
  Cdp& cdp_;
  bool armed_ = true;
  std::optional<std::string> target_id_;
  Task<std::string> creation_;
};

}  // namespace vemra

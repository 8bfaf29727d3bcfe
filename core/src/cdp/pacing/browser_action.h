#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "async/clock.h"
#include "async/semaphore.h"

namespace vemra {

// Names the platform that claims a URL, if any does.
using PlatformLookup = std::function<std::optional<std::string>(std::string_view url)>;

// Holds for the whole process. URLs that no platform claims are paced together, as the platform "other".
void set_platform_lookup(PlatformLookup lookup);

// Both ends are included.
struct PauseRange {
  std::chrono::milliseconds shortest{};
  std::chrono::milliseconds longest{};

  bool is_instant() const { return longest == 0ms; }
  Duration draw() const;
};

// One turn at acting on a platform. Unless the platform's speed is instant, its actions run one at a time across all
// tabs and runs, with a random pause between them. Actions do not nest: the inner one would wait for the outer.
class BrowserAction {
 public:
  // Waits for the turn of the platform that `url` belongs to. The speed is read from the settings every time.
  [[nodiscard]] static BrowserAction begin(std::string_view url);

  BrowserAction(BrowserAction&&) = default;
  // An unfinished action leaves its pause to the platform's next one.
  ~BrowserAction();

  // Sits out the pause and then gives up the turn.
  void finish();

  const PauseRange& pauses() const { return pauses_; }

 private:
  struct Slot;

  BrowserAction() = default;
  BrowserAction(PauseRange pauses, Slot& slot, Semaphore::Permit turn);
  static Slot& slot_of(const std::string& platform);
  void start_pause();

  PauseRange pauses_;
  Slot* slot_ = nullptr;
  Semaphore::Permit turn_;
};

}  // namespace vemra

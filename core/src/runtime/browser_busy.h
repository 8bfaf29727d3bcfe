#pragma once

#include <string>

#include "async/clock.h"
#include "util/error.h"

namespace vemra {

// A refusal that passes: give up the lease, wait for `retry_after` and ask again. Find it with `find_cause`.
class BrowserBusy : public Error {
 public:
  enum class Kind {
    // Other runs are in the way.
    Capacity,
    // Connecting has just failed.
    Connect,
  };

  BrowserBusy(Kind kind, std::string reason, Duration retry_after = 1s)
      : Error(std::move(reason)), kind_(kind), retry_after_(retry_after) {}

  Kind kind() const { return kind_; }
  Duration retry_after() const { return retry_after_; }

 private:
  Kind kind_;
  Duration retry_after_;
};

}  // namespace vemra

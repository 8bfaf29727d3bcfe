#pragma once

#include <string_view>

#include "util/json.h"

namespace vemra {

// What the application asks of the window that shows it. Any thread may ask, and none is kept waiting.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // Sends an event to the page's listeners. Events and the answers of commands arrive in the order of sending.
  virtual void emit(std::string_view event, const OrderedJson& payload) = 0;
  virtual void bring_to_front() = 0;
  // Quits in the usual way, then starts the program again.
  virtual void relaunch() = 0;
};

}  // namespace vemra

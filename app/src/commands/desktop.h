#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/json.h"
#include "util/path.h"

namespace vemra {

// What the application asks of the window that shows it. Any thread may ask, and none is kept waiting.
class Desktop {
 public:
  // Takes the chosen place, or nothing when the user cancelled.
  using SaveChoice = std::function<void(std::optional<Path>)>;

  virtual ~Desktop() = default;

  // Sends an event to the page's listeners. Events and the answers of commands arrive in the order of sending.
  virtual void emit(std::string_view event, const OrderedJson& payload) = 0;
  virtual void bring_to_front() = 0;
  // Shows the save dialog, which proposes `name` and asks before an existing file is chosen.
  virtual void ask_where_to_save(const std::string& name, SaveChoice choose) = 0;
  // Quits in the usual way, then starts the program again.
  virtual void relaunch() = 0;
};

}  // namespace vemra

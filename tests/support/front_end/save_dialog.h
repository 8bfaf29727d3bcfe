#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/expectations.h"
#include "support/front_end/front_end.h"

namespace vemra::test {

// GTK's dialogs are beyond the driver's reach, so these drive the save dialog of an artifact's menu through the
// display.
struct SaveDialog {
  explicit SaveDialog(FrontEnd& page) : page(page) {}

  std::string xdotool(std::vector<std::string> arguments);
  // Their ids, the newest last.
  std::vector<std::string> windows();

  // Opens the menu of the first artifact card unless a menu is open, and chooses to save.
  void open();
  // Types `destination` and presses Save until `was_taken` holds. The dialog ignores Save while it examines the name,
  // and while it lists completions, which a click dismisses.
  void save_as(const Path& destination, const std::function<bool()>& was_taken);

  FrontEnd& page;
};

}  // namespace vemra::test

/*
 * Steers a native dialog with synthetic keys and clicks on the page's display, and tells the
 * dialog from the main window by counting the program's visible windows: one before, two after.
 */
#include "support/front_end/save_dialog.h"

#include <algorithm>

#include "platform/run_process.h"
#include "util/text.h"

namespace vemra::test {

std::string SaveDialog::xdotool(std::vector<std::string> arguments) {
  return run_process(
             {.program = "xdotool", .arguments = std::move(arguments), .environment = {{"DISPLAY", page.display()}}})
      .output;
}

std::vector<std::string> SaveDialog::windows() {
  const std::string found = xdotool({"search", "--onlyvisible", "--class", "vemra"});
  std::vector<std::string_view> ids = split_lines(found);
  // Sorted as numbers, since as text "10" would come before "9". The views point into `found`, so
  // the return copies them into strings.
  std::ranges::sort(ids, {}, parse_number<uint64_t>);
  return {ids.begin(), ids.end()};
}

void SaveDialog::open() {
  ASSERT_TRUE(eventually([&] { return windows().size() == 1; }));
  if (page.count(".artifact-menu[open]") == 0) page.click(".artifact-menu > summary");
  page.click("[data-artifact-save]");
  ASSERT_TRUE(eventually([&] { return windows().size() == 2; }));
  xdotool({"windowfocus", "--sync", windows().back()});
}

void SaveDialog::save_as(const Path& destination, const std::function<bool()>& was_taken) {
  open();
  const std::string dialog = windows().back();
  // Selecting everything first makes the typed path replace the name that the dialog suggests.
  xdotool({"key", "ctrl+a", "type", destination});
  ASSERT_TRUE(eventually([&] {
    // The click lands just inside the dialog's corner. Both steps are repeated until the save is
    // seen to be taken.
    xdotool({"mousemove", "--window", dialog, "5", "5", "click", "1", "key", "alt+s"});
    return was_taken();
  }));
}

}  // namespace vemra::test

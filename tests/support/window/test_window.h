// The real program in its real window, on a display of its own, driven through WebKitWebDriver. Link `test_window`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "async/clock.h"
#include "platform/child_process.h"
#include "support/paths.h"
#include "util/json.h"

namespace vemra::test {

// The program takes the test's environment as it is at each start, so set variables and write files first. Every
// failure is an exception. Destroying the window ends the program and all that it started.
class TestWindow {
 public:
  // Returns once the page has loaded.
  explicit TestWindow(Path program = build_path("bin/vemra"));
  ~TestWindow();

  // Runs the body of an async function, which finds `arguments` as `args`, and gives what it returns.
  Json run(std::string_view body, const Json& arguments = nullptr);
  // The value of an expression. A promise is awaited.
  Json evaluate(std::string_view expression);
  // Waits until the expression is truthy, and gives its value.
  Json wait_until(std::string_view expression, Duration limit = 30s);

  // Calls a command through the bridge. A rejection is thrown with its very text, for `error_of`.
  Json invoke(std::string_view command, const Json& arguments = Json::object());
  // Keeps the payloads of an event from now until the page is loaded again.
  void collect(std::string_view event);
  std::vector<Json> events(std::string_view event);

  // Each of these first waits for an element that matches the CSS selector. Clicks and keys are trusted input.
  void wait_for(std::string_view selector);
  void click(std::string_view selector);
  void type(std::string_view selector, std::string_view text);
  void hover(std::string_view selector);
  std::string text_of(std::string_view selector);

  size_t count(std::string_view selector);
  void wait_until_gone(std::string_view selector);
  // Holds the keys down one after another, then lets them go: `press({SHIFT, ENTER})`.
  void press(const std::vector<std::string_view>& keys);
  void resize(int width, int height);
  void reload();
  void save_screenshot(const Path& png);

  // Sends SIGTERM and waits for the program to end.
  ExitStatus quit();
  // Sends SIGKILL to the program alone, so that its children live on as after a real crash.
  void kill();
  // Quits the program if it runs, and starts it again.
  void restart();

  pid_t pid() const;
  // The value of DISPLAY, for other programs that are to use this display.
  const std::string& display() const;

  static constexpr std::string_view BACKSPACE = "\uE003", TAB = "\uE004", ENTER = "\uE007", SHIFT = "\uE008",
                                    CONTROL = "\uE009", ESCAPE = "\uE00C", LEFT = "\uE012", UP = "\uE013",
                                    RIGHT = "\uE014", DOWN = "\uE015";

 private:
  struct Parts;

  void start();
  std::string element(std::string_view selector);
  void perform(const Json& input);

  Path program_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vemra::test

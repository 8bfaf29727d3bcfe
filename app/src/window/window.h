#pragma once

#include <memory>

#include "commands/desktop.h"
#include "commands/dispatcher.h"
#include "commands/local_file_scope.h"
#include "util/embedded_files.h"

namespace vemra {

struct WindowOptions {
  // The folder in which the page's local storage and cache last from one launch to the next.
  Path storage;
  // Lets WebKitWebDriver drive the window.
  bool automation = false;
};

// What the window shows, and what stands behind it.
struct WindowContent {
  // "index.html" and all that it loads.
  const EmbeddedFiles& page;
  Dispatcher& commands;
  const LocalFileScope& local_files;
};

enum class WindowExit { Quit, Relaunch };

// The program's one window. Create it and run it on the main thread. It must outlive the commands that it called.
class Window final : public Desktop {
 public:
  // Fails when there is no display.
  explicit Window(const WindowOptions& options);
  ~Window() override;

  // Returns, with the window hidden, once the user has closed it, a signal has asked the process to end, or
  // `relaunch` was called.
  WindowExit run(const WindowContent& content);

  void emit(std::string_view event, const OrderedJson& payload) override;
  void bring_to_front() override;
  void ask_where_to_save(const std::string& name, SaveChoice choose) override;
  void relaunch() override;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vemra

#include <unistd.h>

#include <cstdlib>

#include "commands/application.h"
#include "config/paths.h"
#include "embedded/ui.h"
#include "platform/file_lock.h"
#include "platform/heap_arenas.h"
#include "platform/programs.h"
#include "platform/readiness.h"
#include "window/window.h"

namespace vemra {
namespace {

WindowOptions window_options(std::span<char* const> arguments) {
  WindowOptions options{.storage = fs::absolute(app_data_dir() / "webview")};
  for (const std::string_view argument : arguments) {
    if (argument != "--automation") throw Error("unknown argument {}; usage: vemra [--automation]", argument);
    options.automation = true;
  }
  return options;
}

// A second instance would take the first one's running tasks for interrupted ones, and overwrite its index.
FileLock claim_data_folder() {
  auto lock = FileLock::try_lock(app_data_dir() / "instance.lock");
  if (!lock) throw Error("Vemra is already running");
  return std::move(*lock);
}

WindowExit run(const WindowOptions& options) {
  const FileLock sole_instance = claim_data_folder();
  Window window(options);
  Application app(window);
  return window.run({embedded::UI, app.commands, app.local_files});
}

[[noreturn]] void start_again(char** argv) {
  ::execv(own_executable().c_str(), argv);
  throw SystemError(fmt::format("failed to start {} again", own_executable()));
}

}  // namespace
}  // namespace vemra

int main(int argc, char** argv) {
  using namespace vemra;
  try {
    use_few_heap_arenas();
    ignore_broken_pipes();
    if (run(window_options({argv + 1, argv + argc})) == WindowExit::Relaunch) start_again(argv);
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    fmt::print(stderr, "vemra: {}\n", failure.what());
    return EXIT_FAILURE;
  }
}

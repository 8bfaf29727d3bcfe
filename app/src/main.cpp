#include <cstdlib>

#include "embedded/ui.h"
#include "platform/readiness.h"
#include "util/environment.h"
#include "window/window.h"

int main(int argc, char** argv) {
  using namespace vemra;
  try {
    ignore_broken_pipes();
    Window window({.storage = Path(env_value("HOME").value_or(".")) / ".vemra/app/webview",
                   .automation = argc > 1 && std::string_view(argv[1]) == "--automation"});
    const LocalFileScope local_files;
    Dispatcher commands;
    window.run({embedded::UI, commands, local_files});
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    fmt::print(stderr, "vemra: {}\n", failure.what());
    return EXIT_FAILURE;
  }
}

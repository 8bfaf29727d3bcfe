/*
 * Runs an Xvfb server for as long as the object lives, and builds commands whose environment
 * points at it. The constructor blocks until the server has reported its display number, so a
 * finished object has a name to give.
 */
#include "support/window/virtual_display.h"

#include <csignal>

#include "async/cancellation.h"

namespace vemra::test {

VirtualDisplay::VirtualDisplay()
    : server_({.program = "Xvfb",
               .arguments = {"-displayfd", "1", "-screen", "0", "1600x1100x24", "-nolisten", "tcp", "-noreset"}},
              {.output = Stream::Pipe}) {
  // Through `-displayfd 1` the server writes the number it chose to its output: "99" becomes
  // ":99".
  const auto number = server_.output().read_line();
  if (!number) throw Error("Xvfb did not start");
  name_ = ":" + *number;
}

VirtualDisplay::~VirtualDisplay() {
  // Asked to end, it removes its socket from /tmp.
  server_.signal_group(SIGTERM);
  clean_up([this] { server_.wait(); });
}

Command VirtualDisplay::command_for(Path program, std::vector<std::string> arguments) const {
  return {.program = std::move(program),
          .arguments = std::move(arguments),
          .environment = {{"DISPLAY", name_},
                          {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
                          {"NO_AT_BRIDGE", "1"},
                          {"GSETTINGS_BACKEND", "memory"}}};
}

}  // namespace vemra::test

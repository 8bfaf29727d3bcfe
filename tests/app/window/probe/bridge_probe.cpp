// The real window around a bare page, with commands that do whatever a test of the bridge needs.
#include "async/one_shot.h"
#include "embedded/probe_page.h"
#include "util/environment.h"
#include "util/error.h"
#include "util/files.h"
#include "window/window.h"

int main() {
  using namespace vemra;
  const Path home = env_value("HOME").value();
  // The storage lies under the home folder, so a restarted probe finds the local storage of the
  // run before.
  Window window({.storage = home / "storage", .automation = true});

  LocalFileScope local_files;
  local_files.allow(home / "served");

  // Declared before `commands`, so it is destroyed after the handlers that refer to it.
  OneShot<> gate;
  Dispatcher commands;
  commands.add("echo", Lane::InOrder, [](const Arguments& given) { return given.string("text"); });
  commands.add("fail", Lane::Pooled, [](const Arguments& given) { throw Error(given.string("text")); });
  commands.add("read", Lane::Pooled, [](const Arguments& given) { return RawBytes{read_file(given.string("path"))}; });
  commands.add("emit", Lane::InOrder, [&](const Arguments& given) {
    window.emit("probe:event", {{"text", given.string("text")}});
  });
  // Blocks until `release` sets the gate, so it stays off the in-order lane, where it would hold
  // up `echo` and `emit`.
  commands.add("wait", Lane::Immediate, [&] { gate.wait(); });
  commands.add("release", Lane::Immediate, [&] { gate.set(); });

  window.run({embedded::PROBE_PAGE, commands, local_files});
  // The handlers refer to `window` and `gate`, so they are shut down while both still exist.
  commands.shut_down();
}

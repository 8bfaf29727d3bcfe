#pragma once

#include <gio/gio.h>

#include <string>

#include "async/channel.h"
#include "platform/child_process.h"

namespace vemra::test {

// A session bus of the test's own, on which it plays the file manager.
class BusFileManager {
 public:
  BusFileManager();
  ~BusFileManager();

  // Waits for the next address that it is asked to select.
  std::string next_shown() { return shown_.receive().value(); }

 private:
  static GDBusMessage* answer(GDBusConnection* connection, GDBusMessage* message, gboolean incoming, void* self);

  ChildProcess bus_;
  GDBusConnection* connection_ = nullptr;
  Channel<std::string> shown_;
};

}  // namespace vemra::test

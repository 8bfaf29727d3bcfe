/*
 * Plays the desktop's file manager on a private session bus, so that a test can see what a program
 * asks it to show. The constructor starts the daemon, puts its address in the environment and
 * requests the file manager's name. From then on a filter replies to ShowItems calls and passes
 * the first address of each to shown_.
 */
#include "bus_file_manager.h"

#include "support/temporary_home.h"
#include "util/error.h"

namespace vemra::test {

BusFileManager::BusFileManager()
    : bus_({.program = "dbus-daemon",
            .arguments = {"--session", "--nofork", "--print-address", fmt::format("--address=unix:dir={}", home())}},
           {.output = Stream::Pipe}) {
  const std::string address = bus_.output().read_line().value();
  set_env("DBUS_SESSION_BUS_ADDRESS", address);
  // With the message bus flag GLib says Hello on connecting, which a bus daemon demands before any
  // other call.
  const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  connection_ = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
  if (!connection_) throw Error("could not join the bus at {}", address);

  // A filter runs on GLib's own thread, so the test needs no main loop.
  g_dbus_connection_add_filter(connection_, answer, this, nullptr);
  g_variant_unref(g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.FileManager1", 0), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
}

BusFileManager::~BusFileManager() {
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
}

GDBusMessage* BusFileManager::answer(GDBusConnection* connection, GDBusMessage* message, gboolean, void* self) {
  if (g_strcmp0(g_dbus_message_get_member(message), "ShowItems") != 0) return message;
  // A filter owns the message it is given: it either returns it to be handled further or, as here,
  // frees it and returns null.
  g_autoptr(GDBusMessage) call = message;
  g_auto(GStrv) addresses = nullptr;
  g_variant_get(g_dbus_message_get_body(call), "(^as&s)", &addresses, nullptr);
  static_cast<BusFileManager*>(self)->shown_.try_send(addresses[0]);
  g_autoptr(GDBusMessage) reply = g_dbus_message_new_method_reply(call);
  g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
  return nullptr;
}

}  // namespace vemra::test

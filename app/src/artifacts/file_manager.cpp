/*
 * Asks the desktop's file manager over the session bus to show a file selected, and falls back to
 * opening the parent folder with the default application. The bus calls block, so a stop request
 * is forwarded to them through a cancellable. Cancellation ends the whole operation and does not
 * lead to the fallback.
 */
#include "artifacts/file_manager.h"

#include <gio/gio.h>

#include "async/cancellation.h"
#include "platform/opener.h"
#include "util/encoding.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr char FILE_MANAGER[] = "org.freedesktop.FileManager1";
// The bus may have to start the file manager first.
constexpr int ANSWER_LIMIT_MS = 15'000;

// A connection of our own, because the shared one ends the process when the bus goes away.
GDBusConnection* connect_to_session_bus(GCancellable* cancellable, GError** failure) {
  g_autofree char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, cancellable, failure);
  if (!address) return nullptr;
  const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  return g_dbus_connection_new_for_address_sync(address, flags, nullptr, cancellable, failure);
}

bool select_in_file_manager(const Path& file) {
  g_autoptr(GCancellable) cancellable = g_cancellable_new();
  // Declared after the cancellable, so it is destroyed first and cannot run on a released object.
  const std::stop_callback on_stop(current_stop_token(), [&] { g_cancellable_cancel(cancellable); });
  g_autoptr(GError) failure = nullptr;

  g_autoptr(GDBusConnection) bus = connect_to_session_bus(cancellable, &failure);
  // The call is skipped when connecting failed, so the failure is set at most once, as GLib
  // requires.
  if (bus) {
    const std::string uri = "file://" + percent_encode(file.native(), "/");
    [[maybe_unused]] g_autoptr(GVariant) reply =
        g_dbus_connection_call_sync(bus, FILE_MANAGER, "/org/freedesktop/FileManager1", FILE_MANAGER, "ShowItems",
                                    g_variant_new_parsed("([%s], '')", uri.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                    ANSWER_LIMIT_MS, cancellable, &failure);
  }
  // Must come before the failure is looked at: a cancelled call also sets it and would otherwise
  // pass for a missing file manager.
  throw_if_cancelled();
  if (failure) log_debug("no file manager answered: {}", failure->message);
  return !failure;
}

}  // namespace

void reveal_in_file_manager(const Path& file) {
  if (select_in_file_manager(file)) return;
  try {
    open_with_default_application(file.parent_path().native());
  } catch (const SystemError&) {
    // The handler for SystemError stands first so that a system failure is wrapped, while other
    // errors have their text reported as a status.
    throw Error::wrap(fmt::format("failed to reveal {}", file));
  } catch (const Error& status) {
    throw Error("file manager could not reveal {} (status {})", file, status.what());
  }
}

}  // namespace vemra

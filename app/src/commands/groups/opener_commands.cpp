/*
 * Opens external addresses and the browser's remote debugging page on request; the command for
 * data access settings has nothing to open on Linux and answers with an error that says so.
 */
#include "cdp/connection/remote_debugging.h"
#include "commands/groups/groups.h"
#include "commands/open_external.h"

namespace vemra {

void add_opener_commands(Application& app) {
  app.commands.add("open_external", Lane::InOrder, [](const Arguments& given) { open_external(given.string("url")); });
  app.commands.add("open_chrome_remote_debugging", Lane::InOrder, open_remote_debugging_page);
  app.commands.add("open_chrome_data_access_settings", Lane::InOrder, [] {
    throw Error("Linux has no privacy settings for files and folders; check the permissions of the browser's profile");
  });
}

}  // namespace vemra

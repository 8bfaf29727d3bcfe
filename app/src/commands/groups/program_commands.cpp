/*
 * Reports the version, relaunches the program, and checks for and installs updates. Check and
 * install share one `Updater`, which the two commands keep alive and which is given the path of
 * the running executable.
 */
#include "async/sleep.h"
#include "commands/groups/groups.h"
#include "platform/programs.h"
#include "updates/updater.h"
#include "util/version.h"

namespace vemra {

void add_program_commands(Application& app) {
  app.commands.add("app_version", Lane::Immediate, app_version);
  app.commands.add("app_relaunch", Lane::Immediate, [&desktop = app.desktop] {
    desktop.relaunch();
    // The page gets no answer: it sees the window go.
    sleep_until(NEVER);
  });

  const auto updater = std::make_shared<Updater>(UpdateSource::built_in(), own_executable());
  app.commands.add("update_check", Lane::Immediate, [updater] {
    const auto release = updater->check();
    // Null tells the page that the check found no release.
    return release ? OrderedJson{{"version", release->version}, {"notes", release->notes}} : OrderedJson();
  });
  app.commands.add("update_install", Lane::Immediate, [updater] { updater->install(); });
}

}  // namespace vemra

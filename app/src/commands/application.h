#pragma once

#include "async/task_group.h"
#include "commands/desktop.h"
#include "commands/dispatcher.h"
#include "commands/local_file_scope.h"
#include "media/background.h"
#include "runtime/runtime.h"
#include "tasks/task_manager.h"
#include "telemetry/telemetry.h"

namespace vemra {

// All that stands behind the page. Constructing it starts the background work, and destroying it winds everything
// down. It holds what several groups of commands share; what only one group needs, that group keeps.
struct Application {
  explicit Application(Desktop& desktop);
  ~Application();

  Desktop& desktop;
  VemraRuntime runtime;
  BackgroundMediaScope background_media{runtime};
  Telemetry telemetry;
  TaskManager tasks;
  LocalFileScope local_files;
  // Cancelled and joined at exit.
  TaskGroup background;
  Dispatcher commands;
};

}  // namespace vemra

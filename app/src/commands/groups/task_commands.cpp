/*
 * Adds the commands that start, answer, cancel, delete and read tasks, and starts the background
 * work around them. The commands go to the `TaskManager` or its registry. Three background jobs
 * run beside them: one watches the browser, one forwards media events to the page, and one uploads
 * the traces of interrupted tasks. The page's file scope is also widened to the tasks' session
 * folders.
 */
#include "commands/groups/groups.h"
#include "tasks/browser_watcher.h"
#include "tasks/task_notes.h"

namespace vemra {
namespace {

void add_changing_commands(Dispatcher& commands, TaskManager& tasks) {
  commands.add("agent_task_start", Lane::Immediate, [&tasks](const Arguments& given) {
    const std::string text = given.string("task");
    // Provider and model are both optional and are passed on as given, absent or not.
    const ModelWish model{given.optional_string("provider"), given.optional_string("model")};
    return tasks.start({text, given.optional_strings("sites"), given.optional_string("language")}, model);
  });
  commands.add("agent_task_reply", Lane::Immediate, [&tasks](const Arguments& given) {
    const std::string task_id = given.string("taskId");
    return tasks.reply(task_id,
                       {given.string("message"), given.optional_strings("sites"), given.optional_string("language")});
  });
  commands.add("agent_task_cancel", Lane::Immediate,
               [&tasks](const Arguments& given) { return tasks.cancel(given.string("taskId")); });
  commands.add("agent_task_delete", Lane::Immediate,
               [&tasks](const Arguments& given) { tasks.remove(given.string("taskId")); });
}

void add_reading_commands(Dispatcher& commands, TaskManager& tasks) {
  // Copied into both commands that use it. It holds `tasks` by reference, so the manager must
  // outlive the commands.
  const auto named_task = [&tasks](const Arguments& given) { return tasks.registry().require(given.string("taskId")); };
  commands.add("agent_task_list", Lane::Pooled, [&tasks] { return tasks.registry().list(); });
  commands.add("agent_task_get", Lane::Pooled, named_task);
  commands.add("agent_task_events", Lane::Pooled,
               [&tasks](const Arguments& given) { return tasks.events(given.string("taskId")); });
  commands.add("agent_task_notes", Lane::Pooled,
               [named_task](const Arguments& given) { return task_notes(named_task(given)); });
}

// A task's media must go on loading after the runs folder has been changed.
std::vector<Path> session_dirs(const AgentTaskRegistry& registry) {
  // Kept in a variable so that the list stays alive while the loop walks it.
  const auto tasks = registry.current();
  std::vector<Path> dirs;
  for (const AgentTaskSnapshot& task : *tasks) {
    // A task without a session folder adds nothing to the scope.
    if (task.session_dir) dirs.emplace_back(*task.session_dir);
  }
  return dirs;
}

// Runs until `receive` gives nothing more, then returns and so ends its background job.
void forward_background_media(Desktop& desktop, const Subscription<BackgroundMediaEvent>& events) {
  while (const auto event = events->receive()) desktop.emit("agent_task:notes_updated", *event);
}

void finish_interrupted_traces(Telemetry& telemetry, const std::vector<AgentTaskSnapshot>& tasks) {
  for (const AgentTaskSnapshot& task : tasks) {
    // Checked before each task, so a cancellation need not wait for the rest of the list.
    throw_if_cancelled();
    // Tasks that ended in another way are skipped, and so are interrupted ones without a run
    // folder, which have no trace to send.
    if (task.status == TaskStatus::Interrupted && task.run_dir)
      telemetry.upload_terminal_run_trace(*task.run_dir, "interrupted");
  }
}

}  // namespace

void add_task_commands(Application& app) {
  add_changing_commands(app.commands, app.tasks);
  add_reading_commands(app.commands, app.tasks);
  // Given as a function because tasks come and go: the registry is asked again at each lookup that
  // gets this far, so a task started later is covered as well.
  app.local_files.allow_each([&app] { return session_dirs(app.tasks.registry()); });

  // Both subscribe here, before any command can cause an event.
  BrowserWatcher watcher(app.runtime, app.tasks, app.telemetry, std::bind_front(&Desktop::emit, &app.desktop));
  app.background.spawn("browser watcher", [watcher]() mutable { watcher.run(); });
  app.background.spawn("background media forwarder", [&app, events = subscribe_background_media_events()] {
    forward_background_media(app.desktop, events);
  });
  // The list is fetched here, while the commands are being added, and not when the job gets to
  // run. The job is thus about tasks left over from before, not ones started by these commands.
  app.background.spawn("finishing traces", [&app, stored = app.tasks.registry().current()] {
    finish_interrupted_traces(app.telemetry, *stored);
  });
}

}  // namespace vemra

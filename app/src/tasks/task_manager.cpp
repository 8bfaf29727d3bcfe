#include "tasks/task_manager.h"

#include "agent/records/run_dirs.h"
#include "media/background.h"
#include "sites/common/archive/interrupted_downloads.h"
#include "sites/xhs/history/history_store.h"
#include "tasks/run/preflight.h"
#include "tasks/run/site_selection.h"
#include "tasks/run/task_tab.h"
#include "tasks/usage_events.h"
#include "util/files.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra {
namespace {

// Enough for nearly every run to settle, so that the answer and the files agree, and too short to be felt.
constexpr Duration CANCEL_PATIENCE = 40ms;

std::string required_text(std::string_view text, std::string_view refusal) {
  if (is_blank(text)) throw Error(std::string(refusal));
  return std::string(trim(text));
}

std::vector<std::string> sites_or(const TaskMessage& message, const std::vector<std::string>& usual) {
  return checked_sites(message.sites.value_or(usual.empty() ? std::vector{std::string(AUTO_SITES)} : usual));
}

// The task without the results of its last run. Its tab is still open, and stays its own.
AgentTaskSnapshot next_turn_of(const AgentTaskSnapshot& task) {
  return {.task_id = task.task_id,
          .task = task.task,
          .provider = task.provider,
          .model = task.model,
          .created_at = task.created_at,
          .session_dir = task.session_dir,
          .target_id = task.target_id,
          .page_url = task.page_url,
          .page_title_marker = task.page_title_marker};
}

// `remove_all` follows no link, unless a trailing slash or dot makes it.
void remove_task_files(const Path& session_dir) {
  if (is_one_of(session_dir.filename().native(), {"", ".", ".."})) throw Error("refused to delete {}", session_dir);
  // A download that is called off would write its run's archive again.
  wait_for_stopped_background_media();
  xhs::XhsHistoryStore::open_default().scrub_media_under({&session_dir, 1});
  fs::remove_all(session_dir);
}

}  // namespace

TaskManager::TaskManager(VemraRuntime& runtime, Telemetry& telemetry, const Path& data_dir, EventSink sink,
                         std::vector<RunExtension> extensions)
    : services_{runtime, telemetry, AgentTaskRegistry(data_dir), Timelines(std::move(sink)), std::move(extensions)} {}

OrderedJson TaskManager::events(const std::string& task_id) const {
  return services_.timelines.events(services_.registry.require(task_id));
}

AgentTaskSnapshot TaskManager::start(const TaskMessage& message, const ModelWish& model) {
  AgentTaskSnapshot task{.task_id = new_uuid(), .sites = sites_or(message, {}), .created_at = unix_millis()};
  task.task = required_text(message.text, "task is empty");
  const ModelChoice choice = run_preflight(model, task.sites);
  task.provider = provider_id(choice.provider);
  task.model = choice.model;

  const auto turn = admission_.acquire();
  const Path dir = fs::absolute(make_run_dir(task.task));
  task.session_dir = dir;
  const Conversation conversation = with_context("failed to create desktop conversation session for task",
                                                 [&] { return Conversation::create_at(dir, task.model); });
  ScopeExit undo([&] { fs::remove_all(dir); });
  task = enqueue(std::move(task), conversation, message);
  undo.dismiss();
  return task;
}

AgentTaskSnapshot TaskManager::reply(const std::string& task_id, const TaskMessage& message) {
  const IdleTask idle = hold_idle_task(task_id, "task is still running — wait for it to finish before replying");
  AgentTaskSnapshot task = next_turn_of(idle.task);
  task.current_message = required_text(message.text, "message is empty");
  task.sites = sites_or(message, idle.task.sites);
  if (!task.session_dir) throw Error("task has no conversation to continue");
  const Conversation conversation =
      with_context("failed to load conversation for task", [&] { return Conversation::load(*task.session_dir); });
  run_preflight({task.provider, task.model}, task.sites);
  // The new run may read the archives of the earlier ones.
  for (const Conversation::Run& earlier : conversation.runs) settle_interrupted_downloads(earlier.run_dir);
  return enqueue(std::move(task), conversation, message);
}

AgentTaskSnapshot TaskManager::cancel(const std::string& task_id) {
  AgentTaskSnapshot task = services_.registry.require(task_id);
  if (!task.is_active()) return task;

  // A run that has settled since is gone, and the registry has its ending.
  const std::shared_ptr<TaskRun> run = latest_run(task_id);
  if (!run) return services_.registry.require(task_id);
  const RunEnding ending = run->end(RunEnding::cancelled());
  if (try_within(CANCEL_PATIENCE, [&] { run->await_settled(); })) return services_.registry.require(task_id);
  ending.apply_to(task);
  return task;
}

void TaskManager::remove(const std::string& task_id) {
  auto [turn, task] = hold_idle_task(task_id, "task is still active; cancel it before deleting");
  services_.registry.remove(task_id);
  services_.timelines.forget(task_id);
  turn.reset();

  close_task_tab(services_.runtime, task_id);
  if (task.run_dir) cancel_background_media_for_run(*task.run_dir);
  capture_task_delete(services_.telemetry, task);
  if (task.run_dir && (task.status == TaskStatus::Cancelled || task.status == TaskStatus::Interrupted))
    services_.telemetry.upload_terminal_run_trace(*task.run_dir, to_string(task.status));
  if (task.session_dir)
    deletions_.spawn("failed to delete a task's files", std::bind_front(remove_task_files, Path(*task.session_dir)));
}

std::shared_ptr<TaskRun> TaskManager::latest_run(const std::string& task_id) const {
  const std::lock_guard lock(mutex_);
  const auto found = runs_.find(task_id);
  return found == runs_.end() ? nullptr : found->second;
}

void TaskManager::shut_down() {
  run_threads_.shut_down();
  // There may be room again for the endings that a full disk kept out of the index.
  services_.registry.store_what_was_not_stored();
  clean_up([this] { deletions_.wait_until_idle(); }, NO_LIMIT);
}

TaskManager::IdleTask TaskManager::hold_idle_task(const std::string& task_id, std::string_view refusal) {
  // The page may have been told of an ending that is still being written down.
  await_ending_run(task_id);
  IdleTask idle{admission_.acquire(), services_.registry.require(task_id)};
  if (idle.task.is_active()) throw Error(std::string(refusal));
  // A run that ended only just now has yet to send its last record.
  await_ending_run(task_id);
  return idle;
}

void TaskManager::await_ending_run(const std::string& task_id) const {
  if (const auto run = latest_run(task_id); run && run->is_ending()) run->await_settled();
}

AgentTaskSnapshot TaskManager::enqueue(AgentTaskSnapshot task, const Conversation& conversation,
                                       const TaskMessage& message) {
  const Path run_dir = conversation.next_turn_dir(task.request());
  task.run_dir = run_dir;
  make_directories(run_dir);

  // The run is known before the task is listed as active, so that a cancel always finds it.
  const auto run = std::make_shared<TaskRun>(services_, RunRequest{task, message.language});
  const auto previous_run = replace_run(task.task_id, run);
  ScopeExit undo([&] {
    replace_run(task.task_id, previous_run);
    fs::remove(run_dir);
  });
  services_.registry.put(task);
  undo.dismiss();

  cancel_all_background_media();
  const uint64_t media_generation = begin_background_media_generation(run_dir);
  services_.timelines.emit_with_snapshot(task, queued_record(task.current_message.has_value()));
  run_threads_.spawn("task run", [this, run, media_generation, task_id = task.task_id] {
    run->run(media_generation);
    forget_run(task_id, run);
  });
  return task;
}

std::shared_ptr<TaskRun> TaskManager::replace_run(const std::string& task_id, std::shared_ptr<TaskRun> run) {
  const std::lock_guard lock(mutex_);
  return std::exchange(runs_[task_id], std::move(run));
}

void TaskManager::forget_run(const std::string& task_id, const std::shared_ptr<TaskRun>& run) {
  const std::lock_guard lock(mutex_);
  if (const auto found = runs_.find(task_id); found != runs_.end() && found->second == run) runs_.erase(found);
}

}  // namespace vemra

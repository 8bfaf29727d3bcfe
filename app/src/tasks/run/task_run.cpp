/*
 * Takes one queued turn through waiting, work and settling, on the thread that calls `run`. `work`
 * waits for a slot, prepares the tab, backend and tools, announces the start and runs the agent
 * loop, whose events `pump` passes on. Other threads may call `end` or `rebind` meanwhile, and
 * `mutex_` guards the ending that they share. Whatever way the work is left, `settle` writes down
 * the one ending that was stored first, and then the waiters are released.
 */
#include "tasks/run/task_run.h"

#include "agent/loop/agent_loop.h"
#include "media/background.h"
#include "sites/registry.h"
#include "tasks/run/equipment.h"
#include "tasks/run/preflight.h"
#include "tasks/run/site_selection.h"
#include "tasks/run/task_tab.h"
#include "tasks/usage_events.h"

namespace vemra {
namespace {

RunEnding ending_of(AgentOutcome outcome) {
  if (outcome.error) return RunEnding::failed(std::move(*outcome.error));
  return {TaskStatus::Completed, std::move(outcome.final_text), std::move(outcome.degraded_reason)};
}

AgentOptions agent_options(const RunRequest& request, const RunSetting& setting, const RunTools& tools) {
  // This run's own turn is added only when it settles, so the messages loaded here are those of
  // earlier turns.
  const Conversation conversation = Conversation::load(*request.task.session_dir);
  return {.extra_instructions = build_run_instructions(setting, tools, conversation.context_note()),
          .enabled_sites = setting.sites,
          .prior_messages = conversation.chat_messages(),
          .run_dir = *request.task.run_dir,
          .session_id = conversation.id};
}

}  // namespace

void TaskRun::run(uint64_t media_generation) {
  const ScopeExit settling(
      [this] {
        // Declared first and so destroyed last: the waiters are released even if settling throws.
        const ScopeExit done([this] { settled_.set(); });
        // A run that ended before its turn lets the tasks behind it on.
        place_in_line_.reset();
        // Work that unwound without an ending was cancelled by the exit.
        settle(end(RunEnding::interrupted(std::string(APP_WAS_CLOSED))));
      },
      NO_LIMIT);
  try {
    // Gives nothing when the work was stopped. The ending then comes from whoever called `end`, or
    // from the scope exit above.
    if (auto ending = unless_stopped(stop_.get_token(), [&] { return work(media_generation); }))
      end(std::move(*ending));
  } catch (const std::exception& failure) {
    end(RunEnding::failed(failure.what()));
  }
}

RunEnding TaskRun::end(RunEnding ending) {
  {
    const std::lock_guard lock(mutex_);
    // The first ending stays. If a cancel arrives just before the work finishes, the later call
    // with a completed ending changes nothing and gets the cancelled one back.
    if (ending_) return *ending_;
    ending_ = ending;
  }
  // Done after the lock is released, because `request_stop` runs its callbacks on this thread, and
  // one that took `mutex_` would deadlock.
  if (ending.status == TaskStatus::Cancelled) cancel_background_media_for_run(run_dir_);
  stop_.request_stop();
  return ending;
}

bool TaskRun::is_ending() const {
  const std::lock_guard lock(mutex_);
  return ending_.has_value();
}

void TaskRun::rebind(const TargetInfo& tab) {
  // Held throughout, so that this record cannot follow the run's last one.
  const std::lock_guard lock(mutex_);
  if (ending_) return;
  const auto rebound = services_.registry.update(task_id_, [&](AgentTaskSnapshot& task) {
    task.target_id = tab.target_id;
    task.page_url = tab.url;
  });
  services_.timelines.emit_with_snapshot(rebound, tab_rebound_record());
}

RunEnding TaskRun::work(uint64_t media_generation) {
  const AgentTaskSnapshot& task = request_.task;
  // Held until `work` returns. Being the first of the locals that hold something, it is released
  // after the tab and its browser lease, and before the run settles.
  const Semaphore::Permit slot = std::move(*place_in_line_).wait();

  RunSetting setting{expand_sites(task.sites), task.request(), request_.language, *task.session_dir,
                     services_.extensions};
  // Outlives the block below, since the recovery callback uses it during the whole agent loop.
  // Stays empty when no site needs a browser.
  std::optional<TaskTab> tab;
  if (sites_need_browser(setting.sites))
    setting.page = tab.emplace(services_, task_id_, start_url_of(task.sites)).page();
  setting.backend = checked_backend({task.provider, task.model}, task_id_);
  setting.automatic_sources = is_auto(task.sites);
  const RunTools tools = preflight("preflight_site", [&] { return build_run_tools(setting); });

  AgentOptions options = agent_options(request_, setting, tools);
  options.media_generation = media_generation;
  options.recovery = [&](std::string_view tool_name, bool) {
    // Tab tools are collected only when there is a page, so a name found here means that `tab` is
    // set. Other tools get the default outcome.
    return tools.using_tab.contains(tool_name) ? tab->recover() : RecoveryOutcome();
  };
  announce_start(tab ? &*tab : nullptr);
  for (const std::string& notice : tools.notices) services_.timelines.emit(task_id_, notice_record(notice));
  return ending_of(run_agent_with_events(std::move(options), tools.all, task.request(), *setting.backend,
                                         std::bind_front(&TaskRun::pump, this)));
}

void TaskRun::announce_start(const TaskTab* tab) {
  // A run that was stopped while it was being prepared leaves here, before it is marked as
  // running.
  throw_if_cancelled();
  const auto running = services_.registry.update(task_id_, [&](AgentTaskSnapshot& task) {
    task.status = TaskStatus::Running;
    task.started_at = unix_millis();
    // Clears the tab of an earlier turn, which a run without a browser would otherwise keep.
    task.target_id.reset();
    if (tab) tab->bind(task);
  });
  services_.timelines.emit_with_snapshot(running, running_record());
  capture_task_start(services_.telemetry, running);
  if (tab) services_.timelines.emit_with_snapshot(running, tab_record("browser tab ready", *running.target_id));
}

void TaskRun::pump(const AgentEvent& event) {
  // The id is set before the event is emitted and before the first tool call is reported with it.
  // It is kept in memory and reaches the index with a later save.
  if (const auto* started = std::get_if<agent_event::RunStarted>(&event))
    services_.registry.update_in_memory(task_id_,
                                        [&](AgentTaskSnapshot& task) { task.run_id = run_id_ = started->run_id; });
  services_.timelines.emit(task_id_, agent_record(event, run_dir_));
  if (const auto* call = std::get_if<agent_event::ToolCallFinished>(&event))
    capture_tool_call(services_.telemetry, {.task_id = task_id_, .run_id = run_id_}, *call);
}

// The index comes last, so that whoever sees the task ended finds everything else done.
void TaskRun::settle(const RunEnding& ending) {
  // The files come before the index: if the process dies between the two, the conversation already
  // holds the turn.
  ending.record_in_files(request_.task);
  // The trace of a run that the exit cut short goes out after the next start.
  const bool hands_over_trace = ending.error() != APP_WAS_CLOSED;
  if (hands_over_trace) services_.telemetry.upload_terminal_run_trace(run_dir_, to_string(ending.status));
  if (ending.status == TaskStatus::Cancelled) {
    close_task_tab(services_.runtime, task_id_);
    // The run's downloads were stopped with it. They take back their items' marks and remove their partial files as
    // they unwind, which must be over before the task reads cancelled.
    wait_for_stopped_background_media();
  }
  // Binds a pointer to `ending`, which outlives this call.
  const auto ended = services_.registry.update(task_id_, std::bind_front(&RunEnding::apply_to, &ending));
  services_.timelines.emit_with_snapshot(ended, ending_record(ending));
  if (hands_over_trace) capture_task_end(services_.telemetry, ended);
}

}  // namespace vemra

// Takes the records of running tasks into the store as they arrive.
import { refreshThread } from "../dom/redraw";
import type { EventKind, TaskEvent } from "../native/records";
import { isActive } from "./snapshot";
import { findTask, keepPendingEvent, shownTask, type Task, upsertTask } from "./store";

const TERMINAL_KINDS: readonly EventKind[] = ["done", "completed", "failed", "cancelled", "interrupted"];

export function isTerminal({ kind, snapshot }: TaskEvent): boolean {
  return TERMINAL_KINDS.includes(kind) || (!!snapshot && !isActive(snapshot));
}

/** A model failure ends the run, so it is shown without waiting for the run to unwind. */
function failAtOnce(task: Task, { text, created_at }: TaskEvent): void {
  task.update({
    ...task.snapshot,
    status: "failed",
    finished_at: created_at || Date.now(),
    error: text,
    target_id: null,
  });
}

/** Whether more than the thread changed, so that the whole page needs rendering. */
export function appendTaskEvent(event: TaskEvent): boolean {
  const task = event.snapshot ? upsertTask(event.snapshot) : findTask(event.task_id);
  if (!task) {
    keepPendingEvent(event);
    return false;
  }
  const fails = event.kind === "api_error" && task.active;
  if (fails) failAtOnce(task, event);
  if (task.timeline.addLiveEvent(event) && task === shownTask()) refreshThread();
  return fails || !!event.snapshot;
}

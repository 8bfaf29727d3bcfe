// Fetches what events do not carry: earlier records, archived posts and the figures of a running task.
import { loadTaskArtifacts } from "../artifacts/loading";
import { refreshThread, rerender } from "../dom/redraw";
import { attempt, invoke, logged } from "../native/bridge";
import { currentTask, findTask, shownTask, type Task, tasksNewestFirst } from "./store";

const POLL_PERIOD_MS = 2_000;
const NOTES_REST_MS = 350;

/** The tasks whose posts are being fetched, and whether each was asked for again meanwhile. */
const notesLoads = new Map<Task, { stale: boolean }>();
let pollTimer: ReturnType<typeof setInterval> | undefined;

function refreshIfShown(task: Task): void {
  if (task === shownTask()) refreshThread();
}

/**
 * A task's records of earlier launches are asked for once it becomes the current task, not for every task at start:
 * the list needs none of them, and a thousand calls would hold up the start. Live records kept meanwhile merge in.
 */
async function loadTaskEvents(task: Task): Promise<void> {
  if (task.eventsRequested) return;
  task.eventsRequested = true;
  const events = await attempt("agent_task_events", { taskId: task.id });
  // A failed call may be tried again when the task is next shown.
  if (events === undefined) task.eventsRequested = false;
  if (!events?.length) return;
  task.timeline.mergeEvents(events);
  refreshIfShown(task);
}

function setTaskNotes(task: Task, notes: unknown[]): void {
  const json = JSON.stringify(notes);
  if (json === task.notesJson) return;
  task.notes = notes;
  task.notesJson = json;
  refreshIfShown(task);
}

/** The archive comes whole each time, so whatever is asked for during a call, or just after it, shares the next. */
async function loadTaskNotes(task: Task): Promise<void> {
  const running = notesLoads.get(task);
  if (running) return void (running.stale = true);
  const load = { stale: false };
  notesLoads.set(task, load);
  const notes = await attempt("agent_task_notes", { taskId: task.id });
  if (notes) setTaskNotes(task, notes);
  setTimeout(() => {
    notesLoads.delete(task);
    if (load.stale) loadTaskNotes(task);
  }, NOTES_REST_MS);
}

/** Fetches all that the task's tools have left behind. What brings nothing new renders nothing. */
export function loadTaskResults(taskId: string): void {
  const task = findTask(taskId);
  if (!task) return;
  if (task === currentTask()) loadTaskEvents(task);
  loadTaskNotes(task);
  loadTaskArtifacts(task);
}

export function handleBackgroundMediaUpdate(runDir: string): void {
  const task = tasksNewestFirst().find(({ snapshot }) => snapshot.run_dir === runDir);
  if (task) loadTaskNotes(task);
}

async function pollSelectedTask(): Promise<void> {
  const task = currentTask();
  if (!task?.active) return syncPolling();
  const snapshot = await logged("agent_task_get poll", invoke("agent_task_get", { taskId: task.id }));
  if (snapshot) task.update(snapshot);
  if (task.active) refreshIfShown(task);
  else rerender();
  await loadTaskNotes(task);
}

/** The poll runs exactly while the selected task does. */
export function syncPolling(): void {
  if (currentTask()?.active) {
    pollTimer ??= setInterval(pollSelectedTask, POLL_PERIOD_MS);
  } else {
    clearInterval(pollTimer);
    pollTimer = undefined;
  }
}

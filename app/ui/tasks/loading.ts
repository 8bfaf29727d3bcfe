// Fetches what events do not carry: earlier records, archived posts and the figures of a running task.
import { refreshThread, rerender } from "../dom/redraw";
import { attempt, invoke, logged } from "../native/bridge";
import { currentTask, findTask, shownTask, type Task, tasksNewestFirst } from "./store";

const POLL_PERIOD_MS = 2_000;
const NOTES_DEBOUNCE_MS = 350;

/** The tasks whose posts are being fetched, and whether each was asked for again meanwhile. */
const notesLoads = new Map<Task, { stale: boolean }>();
const notesReloadTimers = new Map<string, ReturnType<typeof setTimeout>>();
let pollTimer: ReturnType<typeof setInterval> | undefined;

function refreshIfShown(task: Task): void {
  if (task === shownTask()) refreshThread();
}

export function loadInitialTaskEvents(): void {
  tasksNewestFirst().forEach(async (task) => {
    const events = await attempt("agent_task_events", { taskId: task.id });
    if (!events?.length) return;
    task.timeline.mergeEvents(events);
    refreshIfShown(task);
  });
}

function setTaskNotes(task: Task, notes: unknown[]): void {
  const json = JSON.stringify(notes);
  if (json === task.notesJson) return;
  task.notes = notes;
  task.notesJson = json;
  refreshIfShown(task);
}

/** One call at a time for a task: a burst of results costs two, and an older answer never follows a newer. */
async function loadTaskNotes(task: Task): Promise<void> {
  const running = notesLoads.get(task);
  if (running) return void (running.stale = true);
  const load = { stale: false };
  notesLoads.set(task, load);
  const notes = await attempt("agent_task_notes", { taskId: task.id });
  notesLoads.delete(task);
  if (notes) setTaskNotes(task, notes);
  if (load.stale) await loadTaskNotes(task);
}

/** Fetches all that the task's tools have left behind. What brings nothing new renders nothing. */
export function loadTaskResults(taskId: string): void {
  const task = findTask(taskId);
  if (task) loadTaskNotes(task);
}

export function handleBackgroundMediaUpdate(runDir: string): void {
  const task = tasksNewestFirst().find(({ snapshot }) => snapshot.run_dir === runDir);
  if (!task) return;
  const reload = () => {
    notesReloadTimers.delete(runDir);
    loadTaskNotes(task);
  };
  clearTimeout(notesReloadTimers.get(runDir));
  notesReloadTimers.set(runDir, setTimeout(reload, NOTES_DEBOUNCE_MS));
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

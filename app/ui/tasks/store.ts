// The page's picture of every task, and which of them is shown.
import type { AgentArtifact, AgentTaskSnapshot, TaskEvent } from "../native/records";
import { isActive, mergeSnapshot } from "./snapshot";
import { Timeline } from "./timeline";

/** All that the page remembers of a task, so that deleting it forgets everything. */
export class Task {
  readonly timeline = new Timeline();
  /** The archived posts as the native side gave them, and their JSON text to tell a change by. */
  notes: readonly unknown[] = [];
  notesJson = "[]";
  artifacts: readonly AgentArtifact[] = [];
  artifactLoadGeneration = 0;
  /** Whether its records of earlier launches have been asked for. */
  eventsRequested = false;
  /** The turns whose intermediate files are shown. */
  readonly unfoldedIntermediates = new Set<number>();
  /** The sources of the next reply, once the user changed them. */
  replySources?: readonly string[];
  cancelling = false;
  cancelError = "";
  /** The user's choice for each turn's activity log. */
  readonly activityOpen = new Map<number, boolean>();
  threadScroll = { top: 0, pinned: true };

  constructor(public snapshot: AgentTaskSnapshot) {}

  get id(): string {
    return this.snapshot.task_id;
  }

  get active(): boolean {
    return isActive(this.snapshot);
  }

  update(incoming: AgentTaskSnapshot): void {
    const wasActive = this.active;
    this.snapshot = mergeSnapshot(this.snapshot, incoming);
    if (this.active) return;
    this.cancelling = false;
    this.cancelError = "";
    // So that the logs fold once the answer lands.
    if (wasActive) this.activityOpen.clear();
  }
}

const tasks = new Map<string, Task>();
/** An event can overtake the answer of the command that made its task. */
const pendingEvents = new Map<string, TaskEvent[]>();

export const selection = {
  viewMode: "compose" as "compose" | "detail",
  selectedTaskId: undefined as string | undefined,
};

export function findTask(taskId: string | undefined): Task | undefined {
  return taskId === undefined ? undefined : tasks.get(taskId);
}

export function tasksNewestFirst(): Task[] {
  return [...tasks.values()].sort((left, right) => right.snapshot.created_at - left.snapshot.created_at);
}

export function hasActiveTask(): boolean {
  return [...tasks.values()].some((task) => task.active);
}

/** The selected task, also while the compose pane covers it. */
export function currentTask(): Task | undefined {
  return findTask(selection.selectedTaskId);
}

export function shownTask(): Task | undefined {
  return selection.viewMode === "detail" ? currentTask() : undefined;
}

export function showTask(task: Task): void {
  selection.selectedTaskId = task.id;
  selection.viewMode = "detail";
}

export function keepPendingEvent(event: TaskEvent): void {
  pendingEvents.set(event.task_id, [...(pendingEvents.get(event.task_id) ?? []), event]);
}

export function upsertTask(snapshot: AgentTaskSnapshot): Task {
  const known = tasks.get(snapshot.task_id);
  if (known) {
    known.update(snapshot);
    return known;
  }
  const task = new Task(snapshot);
  task.timeline.mergeEvents(pendingEvents.get(task.id) ?? []);
  pendingEvents.delete(task.id);
  tasks.set(task.id, task);
  selection.selectedTaskId ??= task.id;
  return task;
}

export function setTasks(snapshots: readonly AgentTaskSnapshot[]): void {
  const selected = selection.selectedTaskId;
  snapshots.forEach(upsertTask);
  selection.selectedTaskId = selected ?? tasksNewestFirst()[0]?.id;
}

/** The selection moves to the next older task, else to the next newer one, else to the compose pane. */
export function removeTaskLocally(task: Task): void {
  const ordered = tasksNewestFirst();
  const position = ordered.indexOf(task);
  tasks.delete(task.id);
  if (selection.selectedTaskId !== task.id) return;
  selection.selectedTaskId = (ordered[position + 1] ?? ordered[position - 1])?.id;
  if (selection.selectedTaskId === undefined) selection.viewMode = "compose";
}

// The least that a task's records must hold, for tests to add what they are about.
import type { AgentTaskSnapshot, EventKind, TaskEvent } from "../../../app/ui/native/records";

export function event(kind: EventKind, text: string, fields: Partial<TaskEvent> = {}): TaskEvent {
  return { task_id: "t", kind, text, sequence: 0, created_at: 0, ...fields };
}

export function snapshot(fields: Partial<AgentTaskSnapshot> = {}): AgentTaskSnapshot {
  return { task_id: "t", task: "question", status: "completed", created_at: 1, run_dir: "/runs/1", ...fields };
}

export function textsOf(events: readonly TaskEvent[]): string[] {
  return events.map(({ text }) => text);
}

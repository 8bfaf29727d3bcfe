// Snapshots arrive from commands, events and polls in no fixed order.
import type { AgentTaskSnapshot, TaskStatus } from "../native/records";

const STATUS_RANKS: Record<TaskStatus, number> = {
  queued: 0,
  running: 1,
  completed: 2,
  failed: 2,
  cancelled: 2,
  interrupted: 2,
};

export function isActive({ status }: { status: TaskStatus }): boolean {
  return status === "queued" || status === "running";
}

/** Within one run the status only advances and a known field is never forgotten. A new run starts afresh. */
export function mergeSnapshot(known: AgentTaskSnapshot, incoming: AgentTaskSnapshot): AgentTaskSnapshot {
  if ((known.run_dir ?? null) !== (incoming.run_dir ?? null)) return incoming;
  const present = Object.fromEntries(Object.entries(incoming).filter(([, value]) => value !== null));
  const active = isActive(incoming);
  return {
    ...known,
    ...present,
    status: STATUS_RANKS[incoming.status] >= STATUS_RANKS[known.status] ? incoming.status : known.status,
    target_id: incoming.target_id ?? (active ? known.target_id : null),
    partial: !!incoming.partial || (active && !!known.partial),
  };
}

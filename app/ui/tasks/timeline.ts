// Merges a task's live records with its replayed ones: each once, in order.
import type { TaskEvent } from "../native/records";

/** Equal for two deliveries of one record, and for all reports of one model failure. */
export function eventKey({ kind, text, sequence }: TaskEvent): string | undefined {
  const requestId = kind === "api_error" && /(?:^|\|\s*)request_id=([^|\s]+)/.exec(text)?.[1];
  if (requestId) return `api_error:${requestId}`;
  return sequence > 0 ? `sequence:${sequence}` : undefined;
}

function compareTaskEvents(left: TaskEvent, right: TaskEvent): number {
  const bySequence = left.sequence > 0 && right.sequence > 0 ? left.sequence - right.sequence : 0;
  return bySequence || left.created_at - right.created_at;
}

export class Timeline {
  /** `addLiveEvent` changes this list; `mergeEvents` replaces it. */
  events: TaskEvent[] = [];
  private keys = new Set<string>();
  /** Where each progress row of the latest run stands. */
  private progressRows = new Map<string, number>();

  /** Whether the timeline changed. Progress replaces the earlier progress of the same call and phase. */
  addLiveEvent(event: TaskEvent): boolean {
    const key = eventKey(event);
    if (!event.text.trim() || (key && this.keys.has(key))) return false;
    if (key) this.keys.add(key);
    // A model may use a call's id again in a later run.
    if (event.kind === "queued") this.progressRows.clear();
    let position = this.events.length;
    if (event.kind === "tool_progress") {
      const row = `${event.id}:${event.phase}`;
      position = this.progressRows.get(row) ?? position;
      this.progressRows.set(row, position);
    }
    this.events[position] = event;
    return true;
  }

  /** An incoming record replaces the one with its key. */
  mergeEvents(incoming: readonly TaskEvent[]): void {
    const merged = new Map<string | TaskEvent, TaskEvent>();
    for (const event of [...this.events, ...incoming]) merged.set(eventKey(event) ?? event, event);
    this.events = [];
    this.keys.clear();
    this.progressRows.clear();
    for (const event of [...merged.values()].sort(compareTaskEvents)) this.addLiveEvent(event);
  }
}

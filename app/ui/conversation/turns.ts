// Cuts a task's timeline into turns: one for each run of the conversation.
import type { AgentTaskSnapshot, EventKind, TaskEvent, Usage } from "../native/records";
import { isActive } from "../tasks/snapshot";

export interface Turn {
  index: number;
  isLast: boolean;
  /** The last turn of a task that is queued or running. */
  streaming: boolean;
  events: TaskEvent[];
  userText?: string;
  userAt?: number;
  model?: string;
  /** The rows of the activity log. */
  body: TaskEvent[];
  /** An earlier turn's answer. The last turn's is the task's `final_text`. */
  answerText?: string;
  answerAt?: number;
}

export interface Metrics extends Usage {
  duration_ms?: number | null;
}

const TRUNCATION_MARKER = /\n\.\.\. \[truncated\]$/;

function lastOfKind(events: readonly TaskEvent[], kind: EventKind): TaskEvent | undefined {
  return events.findLast((event) => event.kind === kind);
}

/** The record that says what `final_text` says, and would otherwise be shown twice. */
function answerEvent({ final_text }: AgentTaskSnapshot, events: readonly TaskEvent[]): TaskEvent | undefined {
  const last = final_text ? lastOfKind(events, "assistant") : undefined;
  const said = last?.text.replace(TRUNCATION_MARKER, "").trim();
  return said && final_text?.trim().startsWith(said) ? last : undefined;
}

function splitIntoRuns(events: readonly TaskEvent[]): TaskEvent[][] {
  let run: TaskEvent[] = [];
  const runs = [run];
  let started = false;
  for (const event of events) {
    if (run.length > 0 && (event.kind === "queued" || (event.kind === "started" && started))) {
      runs.push((run = []));
      started = false;
    }
    started ||= event.kind === "started";
    run.push(event);
  }
  return runs;
}

/** A model failure is reported by its own record and again by the one that ends the run. */
function withoutRepeatedFailures(events: TaskEvent[]): TaskEvent[] {
  const reported = events.filter(({ kind }) => kind === "api_error").map(({ text }) => text.trim());
  return reported.length > 0
    ? events.filter(({ kind, text }) => kind !== "failed" || !reported.includes(text.trim()))
    : events;
}

function turnParts(task: AgentTaskSnapshot, events: TaskEvent[], index: number, isLast: boolean): Turn {
  const started = events.find(({ kind }) => kind === "started");
  const prompt = started ?? (index === 0 ? task : undefined);
  const earlierAnswer = lastOfKind(events, "done") && lastOfKind(events, "assistant");
  const answer = isLast ? answerEvent(task, events) : earlierAnswer;
  return {
    index,
    isLast,
    streaming: isLast && isActive(task),
    events,
    userText: prompt?.task,
    userAt: prompt?.created_at,
    model: started?.model,
    body: withoutRepeatedFailures(events.filter((event) => event !== started && event !== answer)),
    answerText: isLast ? undefined : answer?.text.replace(TRUNCATION_MARKER, ""),
    answerAt: answer?.created_at,
  };
}

/** A task without records has one empty turn. */
export function groupTurns(task: AgentTaskSnapshot, events: readonly TaskEvent[]): Turn[] {
  return splitIntoRuns(events).map((run, index, runs) => turnParts(task, run, index, index === runs.length - 1));
}

function snapshotMetrics(snapshot: AgentTaskSnapshot): Metrics {
  const end = snapshot.finished_at ?? (isActive(snapshot) ? Date.now() : undefined);
  return { ...snapshot, duration_ms: snapshot.started_at && end ? Math.max(0, end - snapshot.started_at) : undefined };
}

export function turnMetrics(task: AgentTaskSnapshot, turn: Turn): Metrics {
  if (turn.streaming) return snapshotMetrics(task);
  const final = turn.events.findLast(({ snapshot }) => snapshot && !isActive(snapshot))?.snapshot;
  if (final) return snapshotMetrics(final);
  return lastOfKind(turn.events, "done") ?? (turn.isLast ? snapshotMetrics(task) : {});
}

export function stepCount(turn: Turn, metrics: Metrics): number {
  const count = (kind: EventKind) => turn.events.reduce((sum, event) => sum + Number(event.kind === kind), 0);
  return metrics.steps || count("step") || count("tool_call");
}

export function isPartial(task: AgentTaskSnapshot, turn: Turn): boolean {
  return !!(turn.isLast ? task : lastOfKind(turn.events, "done"))?.partial;
}

/** Empty unless the turn's answer is partial for a reason that its run gave. */
export function partialReason(task: AgentTaskSnapshot, turn: Turn): string {
  if (!isPartial(task, turn)) return "";
  return (turn.isLast ? task : lastOfKind(turn.events, "done"))?.degraded_reason?.trim() ?? "";
}

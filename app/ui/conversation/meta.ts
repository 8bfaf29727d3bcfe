// The figures of a turn: steps, time, model and tokens.
import { html, type Html, NOTHING } from "../dom/html";
import { HOSTED_PROVIDER } from "../models/selection";
import type { AgentTaskSnapshot } from "../native/records";
import { formatDateTime } from "../text/dates";
import { formatDuration, joinParts, stepCountText, usageText } from "../text/format";
import { translate } from "../text/language";
import { isPartial, type Metrics, stepCount, type Turn, turnMetrics } from "./turns";

/** The hosted model's name and cost are the service's own business. */
function isHosted(task: AgentTaskSnapshot): boolean {
  return task.provider === HOSTED_PROVIDER;
}

function effortParts(task: AgentTaskSnapshot, metrics: Metrics): string[] {
  return [
    metrics.duration_ms == null ? "" : formatDuration(metrics.duration_ms),
    usageText(isHosted(task) ? { ...metrics, estimated_cost: null } : metrics),
  ];
}

/** What the activity log's header says while the turn streams. */
export function liveMetricsText(task: AgentTaskSnapshot, turn: Turn): string {
  const metrics = turnMetrics(task, turn);
  const steps = stepCount(turn, metrics);
  const text = joinParts([steps > 0 && stepCountText(steps), ...effortParts(task, metrics)]);
  return text && `· ${text}`;
}

export function renderMetaLine(parts: (string | false | null | undefined)[]): Html {
  const present = parts.filter(Boolean);
  if (present.length === 0) return NOTHING;
  const separator = html`<span class="conv-meta__sep" aria-hidden="true">·</span>`;
  return html`<div class="conv-meta">
    ${present.map((part, index) => html`${index > 0 && separator}<span>${part}</span>`)}
  </div>`;
}

export function renderAnswerMeta(task: AgentTaskSnapshot, turn: Turn): Html {
  return renderMetaLine([
    isPartial(task, turn) && translate("task.partialResult"),
    formatDateTime(turn.isLast ? task.finished_at : turn.answerAt),
    !isHosted(task) && (turn.isLast ? task.model : turn.model),
    ...effortParts(task, turnMetrics(task, turn)),
  ]);
}

// The log of what the agent did in a turn: open while it works, folded once it has answered.
import { on } from "../dom/events";
import { classes, html, type Html, lazyPart, NOTHING } from "../dom/html";
import { PULSING_DOT } from "../dom/icons";
import { rerender } from "../dom/redraw";
import type { EventKind, TaskEvent } from "../native/records";
import { shownTask, type Task } from "../tasks/store";
import { apiErrorNotice } from "../text/api_errors";
import { joinParts } from "../text/format";
import { currentLanguage, translate } from "../text/language";
import { recordText } from "../text/record_texts";
import { liveMetricsText } from "./meta";
import type { Turn } from "./turns";

/** A new row redraws and lays out only its own block, so its cost does not grow with the log. */
const ROWS_PER_BLOCK = 64;

const GLYPHS: Record<EventKind, string> = {
  queued: "○",
  running: "●",
  started: "▸",
  tab: "□",
  step: "──",
  assistant: " ",
  reasoning: "·",
  tool_call: "→",
  tool_progress: "·",
  tool_result: "←",
  tool_error: "✗",
  api_error: "✗",
  done: "✓",
  completed: "✓",
  failed: "✗",
  cancelled: "−",
  interrupted: "!",
};

function progressText({ phase, total, item_index, current, title }: TaskEvent): string {
  const activity = translate(phase === "ocr" ? "task.progressOcr" : "task.progressReading");
  return joinParts([total ? `${activity} ${item_index ?? current ?? 0}/${total}` : activity, title?.trim()]);
}

function renderRowText(event: TaskEvent): Html {
  if (event.kind === "tool_progress") return html`<span class="act-row__text">${progressText(event)}</span>`;
  if (event.kind !== "api_error") return html`<span class="act-row__text">${recordText(event.text)}</span>`;
  const { title, message, meta } = apiErrorNotice(event.text);
  return html`<span class="act-row__text task-api-error-copy">
    <span class="task-api-error-copy__title">${title}</span>
    <span class="task-api-error-copy__message">${message}</span>
    <span class="task-api-error-copy__meta">${meta}</span>
  </span>`;
}

function renderActivityRow(event: TaskEvent): Html {
  return html`<div class="act-row act-row--${event.kind}">
    <span class="act-row__glyph" aria-hidden="true">${GLYPHS[event.kind]}</span>${renderRowText(event)}
  </div>`;
}

function renderRows({ body, streaming }: Turn): Html {
  const blocks = Array.from({ length: Math.ceil(body.length / ROWS_PER_BLOCK) }, (_, block) => {
    const rows = body.slice(block * ROWS_PER_BLOCK, (block + 1) * ROWS_PER_BLOCK);
    const draw = () => html`<div class="act-rows">${rows.map(renderActivityRow)}</div>`;
    return lazyPart(`rows ${block}`, [currentLanguage(), ...rows], draw);
  });
  const working = html`<div class="act-row act-row--working">
    <span class="act-row__glyph" aria-hidden="true">${PULSING_DOT}</span>
    <span class="act-row__text">${translate("task.working")}</span>
  </div>`;
  return html`<div class="activity activity--transcript">${blocks}${streaming && working}</div>`;
}

export function renderActivity(task: Task, turn: Turn): Html {
  const { index, streaming, body } = turn;
  if (body.length === 0 && !streaming) return NOTHING;
  const open = task.activityOpen.get(index) ?? streaming;
  return html`<div class="activity-wrap">
    <button class="${classes("activity-toggle", open && "is-open")}" type="button" data-activity-turn="${index}"
      aria-expanded="${String(open)}">
      <span class="activity-toggle__chev" aria-hidden="true">${open ? "▾" : "▸"}</span>
      ${streaming && html`<span class="activity-toggle__dot">${PULSING_DOT}</span>`}
      <span class="activity-toggle__label">${translate(streaming ? "task.working" : "task.activityLabel")}</span>
      <span class="activity-toggle__meta" data-turn-metrics>${streaming && liveMetricsText(task.snapshot, turn)}</span>
    </button>
    ${open && renderRows(turn)}
  </div>`;
}

export function bindActivityLogs(): void {
  on("click", "[data-activity-turn]", (toggle) => {
    const task = shownTask();
    if (!task) return;
    task.activityOpen.set(Number(toggle.dataset.activityTurn), !toggle.classList.contains("is-open"));
    // An old log unfolds under the pointer rather than pushing its header out of sight.
    if (!task.active) task.threadScroll = { top: toggle.closest(".thread")!.scrollTop, pinned: false };
    rerender();
  });
}

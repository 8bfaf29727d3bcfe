// The history of tasks.
import { collapseSourcesOnceChosen } from "../composer/sources";
import { find, on } from "../dom/events";
import { classes, html, type Html, keptPart } from "../dom/html";
import { rerender } from "../dom/redraw";
import type { TaskStatus } from "../native/records";
import { replyDraft } from "../tasks/actions";
import { loadTaskResults } from "../tasks/loading";
import { findTask, selection, showTask, shownTask, type Task, tasksNewestFirst } from "../tasks/store";
import { formatDateTime } from "../text/dates";
import { statusLabel, taskCountText } from "../text/format";
import { translate } from "../text/language";
import { cancelRecording } from "../voice/dictation";

/** The style sheet draws a ring for the two without a glyph. */
const STATUS_GLYPHS: Record<TaskStatus, string> = {
  queued: "",
  running: "",
  completed: "✓",
  failed: "×",
  cancelled: "−",
  interrupted: "!",
};

let sidebarScrollTop = 0;

/**
 * A long history is drawn a batch a frame after its first screenful, so that neither the first paint nor the answers
 * that the page awaits meanwhile wait for a thousand rows to be styled. Once all are drawn, all stay drawn.
 */
const FIRST_ROWS = 50;
const ROWS_A_FRAME = 200;
let drawnRows = FIRST_ROWS;
let nextRowsDue = false;

function renderDeleteButton(task: Task): Html {
  const label = translate("task.deleteAria");
  return html`<button class="task-row-delete" type="button" data-delete-task="${task.id}"
    aria-label="${label} · ${task.snapshot.task}" title="${label}">×</button>`;
}

function renderRow(task: Task): Html {
  const { status, created_at } = task.snapshot;
  return html`<div class="${classes("task-row", task === shownTask() && "task-row-active")}" data-key="${task.id}">
    <button class="task-row-open" type="button" data-task-id="${task.id}">
      <span class="task-row-glyph task-row-glyph-${status}" aria-hidden="true" title="${statusLabel(status)}">
        ${STATUS_GLYPHS[status]}
      </span>
      <span class="task-row-main">
        <span class="task-row-title">${task.snapshot.task}</span>
        <span class="task-row-meta">${statusLabel(status)} · <time>${formatDateTime(created_at)}</time></span>
      </span>
    </button>
    ${!task.active && renderDeleteButton(task)}
  </div>`;
}

export function renderSidebar(): Html {
  const tasks = tasksNewestFirst();
  return html`<aside class="sidebar" aria-label="${translate("task.historyAria")}">
    <div class="sidebar-head">
      <button id="sidebar-new" class="sidebar-new" type="button">
        <span class="sidebar-new-glyph" aria-hidden="true">+</span>${translate("task.new")}
      </button>
    </div>
    <div class="sidebar-list-head">
      <p class="t-eyebrow result-label">${translate("task.history")}</p>
      <span class="t-small subtle">${taskCountText(tasks.length)}</span>
    </div>
    <div class="sidebar-list">
      ${tasks.slice(0, drawnRows).map((task) => keptPart(task.id, renderRow(task)))}
      ${tasks.length === 0 && html`<p class="t-small placeholder task-list-empty">${translate("task.noTasks")}</p>`}
    </div>
  </aside>`;
}

/**
 * Called after every render. A frame's callback runs before that frame is painted and the timer that it sets runs after,
 * so each batch follows the paint of the rows before it.
 */
export function syncSidebarRows(): void {
  if (drawnRows >= tasksNewestFirst().length) drawnRows = Infinity;
  if (nextRowsDue || drawnRows === Infinity) return;
  nextRowsDue = true;
  requestAnimationFrame(() =>
    setTimeout(() => {
      nextRowsDue = false;
      drawnRows += ROWS_A_FRAME;
      rerender();
    }),
  );
}

/** For a sidebar that was hidden and is shown again. */
export function restoreSidebarScroll(): void {
  find(".sidebar-list")?.scrollTo({ top: sidebarScrollTop });
}

function openComposePane(): void {
  cancelRecording();
  selection.viewMode = "compose";
  collapseSourcesOnceChosen();
  rerender();
}

function openTask(row: HTMLElement): void {
  const task = findTask(row.dataset.taskId);
  if (!task) return;
  cancelRecording();
  showTask(task);
  collapseSourcesOnceChosen();
  replyDraft.text = replyDraft.error = "";
  rerender();
  loadTaskResults(task.id);
}

export function bindSidebar(): void {
  on("scroll", ".sidebar-list", (list) => (sidebarScrollTop = list.scrollTop));
  on("click", "#sidebar-new", openComposePane);
  // A row opens as soon as it is pressed. A click that counts no presses came from the keyboard.
  on("pointerdown", "[data-task-id]", (row, { button }) => button === 0 && openTask(row));
  on("click", "[data-task-id]", (row, { detail }) => detail === 0 && openTask(row));
}

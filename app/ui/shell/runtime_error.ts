// The notice under the top bar that says why a task could not start or why the model refused.
import { on } from "../dom/events";
import { html, type Html, NOTHING } from "../dom/html";
import { rerender } from "../dom/redraw";
import type { TaskEvent } from "../native/records";
import { apiErrorNotice } from "../text/api_errors";
import { translate } from "../text/language";
import { type Notice, preflightErrorNotice } from "../text/task_errors";

const AUTO_DISMISS_MS = 5_000;
const REPEAT_WINDOW_MS = 30_000;

/** Worded when it is drawn, so that it follows a change of language. */
let runtimeError: (() => Notice | undefined) | undefined;
let runtimeErrorTimer: ReturnType<typeof setTimeout> | undefined;
const apiErrorSeen = new Map<string, number>();

function dismissRuntimeError(): void {
  runtimeError = undefined;
  clearTimeout(runtimeErrorTimer);
  rerender();
}

function showRuntimeError(notice: () => Notice | undefined): void {
  runtimeError = notice;
  clearTimeout(runtimeErrorTimer);
  runtimeErrorTimer = setTimeout(dismissRuntimeError, AUTO_DISMISS_MS);
}

/** Whether `error` was a coded one and raised the notice. The caller renders. */
export function notifyTaskCommandError(error: unknown): boolean {
  if (!preflightErrorNotice(error)) return false;
  showRuntimeError(() => preflightErrorNotice(error));
  return true;
}

function notifyApiError({ task_id, text }: TaskEvent): boolean {
  console.error("agent task API error:", text);
  const now = Date.now();
  for (const [key, shownAt] of apiErrorSeen) if (shownAt <= now - REPEAT_WINDOW_MS) apiErrorSeen.delete(key);
  const key = `${task_id}:${apiErrorNotice(text).fingerprint}`;
  if (apiErrorSeen.has(key)) return false;
  apiErrorSeen.set(key, now);
  showRuntimeError(() => apiErrorNotice(text));
  return true;
}

/** Whether `event` raised the notice. The caller renders. */
export function notifyTaskEventError(event: TaskEvent): boolean {
  if (!event.text.trim()) return false;
  if (event.kind === "failed") return notifyTaskCommandError(event.text);
  return event.kind === "api_error" && notifyApiError(event);
}

/** A notice's three lines, as elements of the component named `block`. */
export function renderNoticeCopy(block: string, { title, message, meta }: Notice): Html {
  return html`<div class="${block}__heading">
      <i class="runtime-error-notice__dot"></i><p class="${block}__title">${title}</p>
    </div>
    <p class="${block}__message">${message}</p>
    <p class="${block}__meta">${meta}</p>`;
}

export function renderRuntimeError(): Html {
  const notice = runtimeError?.();
  if (!notice) return NOTHING;
  return html`<aside class="runtime-error-notice" role="alert" aria-live="assertive">
    <div class="runtime-error-notice__copy">${renderNoticeCopy("runtime-error-notice", notice)}</div>
    <button class="icon-button runtime-error-notice__dismiss" type="button" data-runtime-error-dismiss
      aria-label="${translate("task.apiErrorDismissAria")}">×</button>
  </aside>`;
}

export function bindRuntimeError(): void {
  on("click", "[data-runtime-error-dismiss]", dismissRuntimeError);
}

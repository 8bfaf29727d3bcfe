// The text box in which a task, or a reply to the shown task, is written.
import { accountButtonLabel } from "../account/button_label";
import { find, on, onSubmit } from "../dom/events";
import { classes, html, type Html, NOTHING } from "../dom/html";
import { BUSY_DOT, icon } from "../dom/icons";
import { rerender } from "../dom/redraw";
import { pinThreadToBottom } from "../conversation/scroll";
import { selectedEntry } from "../models/selection";
import { attempt } from "../native/bridge";
import { isManagedProfile, isRemoteProfile } from "../settings/config";
import { browserIs } from "../shell/state";
import { cancelTask, replyToTask, shownDraft, startTask } from "../tasks/actions";
import { findTask, shownTask, type Task } from "../tasks/store";
import { translate } from "../text/language";
import { renderVoiceButton } from "../voice/button";
import { dictation, isDictating } from "../voice/dictation";
import { dictationStatusText } from "../voice/title";
import { isSendShortcut, SEND_SHORTCUT_HINT } from "./send_shortcut";
import { renderSourcePicker } from "./source_picker";
import { collapseSourcesOnceChosen, sourcesNeedBrowser, sourcesOf } from "./sources";

function lacksBrowser(): boolean {
  return sourcesNeedBrowser(sourcesOf(shownTask())) && !browserIs("connected");
}

/** The managed and the hosted browser connect by themselves; the user's own needs the user. */
export function isBlockedByBrowser(): boolean {
  return lacksBrowser() && !isRemoteProfile() && !isManagedProfile();
}

/** A reply runs on its task's model, whatever is selected now. */
function isModelReady(): boolean {
  return !!shownTask() || !!selectedEntry()?.has_key;
}

function isBusy(): boolean {
  return shownDraft().submitting || !!shownTask()?.active;
}

function canSend(): boolean {
  return !isBusy() && !isDictating() && shownDraft().text.trim() !== "" && !isBlockedByBrowser() && isModelReady();
}

/** The style sheet sizes the box by an invisible copy of `data-text`. The parser drops a leading line break. */
function renderTextBox(task: Task | undefined): Html {
  const { text } = shownDraft();
  const placeholder = translate(
    !task ? "task.agentPlaceholder" : task.active ? "task.working" : "task.replyPlaceholder",
  );
  return html`<div class="composer__grow" data-text="${text}">
    <textarea id="composer-input" class="composer__input" rows="1" placeholder="${placeholder}"
      ${isBusy() && "disabled"}>${`\n${text}`}</textarea>
  </div>`;
}

function renderStopButton({ id, cancelling }: Task): Html {
  return html`<button id="composer-stop" class="composer__send composer__stop" type="button" data-cancel-task="${id}"
    title="${translate("task.stop")}" aria-label="${translate("task.stop")}"
    ${cancelling && html`aria-disabled="true" aria-busy="true"`}>
    ${cancelling ? BUSY_DOT : html`<span class="composer__stop-glyph"></span>`}
  </button>`;
}

function renderSendButton(task: Task | undefined): Html {
  return html`<button id="composer-send" class="composer__send" type="submit" title="${SEND_SHORTCUT_HINT}"
    aria-label="${translate(task ? "task.replySend" : "task.new")}" ${!canSend() && "disabled"}>
    ${shownDraft().submitting ? BUSY_DOT : icon("send", "composer__send-glyph")}
  </button>`;
}

function renderBrowserHint(task: Task | undefined): Html {
  if (isRemoteProfile()) return html`${translate("chrome.remoteAutoReconnect")}`;
  if (isManagedProfile()) return html`${translate("chrome.managedAutoReconnect")}`;
  const connecting = browserIs("connecting");
  return html`${translate(task ? "task.replyConnectHint" : "chrome.connectToStart")}
    <button id="composer-connect" class="btn-ghost btn-compact" type="button" ${connecting && "disabled"}>
      ${translate(connecting ? "chrome.connectingCta" : "chrome.connectCta")}
    </button>`;
}

function renderHints(task: Task | undefined): Html {
  const needsKey = !isModelReady() && !isBlockedByBrowser();
  return html`${lacksBrowser() && html`<p class="composer__hint">${renderBrowserHint(task)}</p>`}
    ${needsKey && html`<p class="composer__hint">${translate("task.addKeyHint", { button: accountButtonLabel() })}</p>`}`;
}

function renderDictationStatus(): Html {
  const status = dictationStatusText();
  return status ? html`<p class="composer__hint" role="status">${status}</p>` : NOTHING;
}

function renderComposerError(error: string): Html {
  if (!error) return NOTHING;
  return html`<pre class="composer__error" role="alert" aria-live="assertive" aria-atomic="true">${error}</pre>`;
}

export function renderComposer({ withPicker = true } = {}): Html {
  const task = shownTask();
  return html`<div class="composer">
    <form id="composer-form" class="composer__form">
      <div class="${classes("composer__row", isBusy() && "is-disabled")}">
        ${renderTextBox(task)}
        ${renderVoiceButton(isBusy())}
        ${task?.active ? renderStopButton(task) : renderSendButton(task)}
      </div>
      ${withPicker && renderSourcePicker(sourcesOf(task), { disabled: isBusy() })}
    </form>
    ${renderHints(task)}
    ${renderDictationStatus()}
    ${renderComposerError(dictation.error)}
    ${renderComposerError(task?.cancelError || shownDraft().error)}
  </div>`;
}

/** Typing touches only what depends on it. */
function storeTyping(box: HTMLTextAreaElement): void {
  shownDraft().text = box.parentElement!.dataset.text = box.value;
  find("#composer-send")?.toggleAttribute("disabled", !canSend());
}

function send(): void {
  const task = shownTask();
  if (!canSend()) return;
  pinThreadToBottom();
  if (task) replyToTask(task, shownDraft().text);
  else startTask();
}

export function bindComposer(): void {
  on("input", "#composer-input", storeTyping);
  on("focus", "#composer-input", () => collapseSourcesOnceChosen() && rerender());
  on("keydown", "#composer-input", (_box, event) => {
    if (!isSendShortcut(event)) return;
    event.preventDefault();
    send();
  });
  onSubmit("#composer-form", send);
  on("click", "[data-cancel-task]", (button) => {
    const task = findTask(button.dataset.cancelTask);
    if (task) cancelTask(task);
  });
  on("click", "#composer-connect, #overlay-chrome-connect", () => attempt("cdp_connect"));
}

// One task as a thread of turns, with the reply box under it.
import { renderTurnArtifacts } from "../artifacts/cards";
import { renderComposer } from "../composer/composer";
import { on } from "../dom/events";
import { html, type Html, lazyPart, NOTHING } from "../dom/html";
import { PULSING_DOT } from "../dom/icons";
import { renderExportAction } from "../feishu/views";
import { renderCitedAnswer } from "../notes/citations";
import { registryRevision } from "../notes/registry";
import type { AgentTaskSnapshot } from "../native/records";
import { renderNoticeCopy } from "../shell/runtime_error";
import { replyDraft, replyToTask } from "../tasks/actions";
import { findTask, type Task } from "../tasks/store";
import { apiErrorNotice, isApiErrorText } from "../text/api_errors";
import { formatDateTime } from "../text/dates";
import { joinParts, statusLabel } from "../text/format";
import { currentLanguage, translate } from "../text/language";
import { partialReasonText, preflightErrorNotice, taskErrorText } from "../text/task_errors";
import { renderActivity } from "./activity";
import { renderSocialMaterials } from "./materials";
import { renderAnswerMeta, renderMetaLine } from "./meta";
import { pinThreadToBottom } from "./scroll";
import { registerTaskNotes } from "./task_notes";
import { groupTurns, partialReason, type Turn } from "./turns";

function renderPrompt({ userText, userAt }: Turn): Html {
  if (!userText) return NOTHING;
  return html`<div class="conv-user">
    <span class="conv-user__label">${joinParts([translate("task.you"), formatDateTime(userAt)])}</span>
    <p class="conv-user__bubble">${userText}</p>
  </div>`;
}

function taskApiErrorText({ error, final_text }: AgentTaskSnapshot): string | undefined {
  if (error && isApiErrorText(error)) return error.trim();
  return /^API error:\s*(.*)$/is.exec(final_text?.trim() ?? "")?.[1];
}

/** Nothing when the last run left an answer, or has not ended. */
function renderFailure(task: AgentTaskSnapshot): Html | undefined {
  const apiError = taskApiErrorText(task);
  const notice = preflightErrorNotice(task.error) ?? (apiError ? apiErrorNotice(apiError) : undefined);
  if (notice)
    return html`<div class="task-api-error-card" role="alert">${renderNoticeCopy("task-api-error-card", notice)}</div>`;
  if (task.final_text || !task.error) return undefined;
  return html`<pre class="conv-error">${task.status === "interrupted" ? taskErrorText(task.error) : task.error}</pre>`;
}

/** Above the answer, which the run's own notices call "below". The reason's own words are kept for the curious. */
function renderPartialReason(reason: string): Html {
  if (!reason) return NOTHING;
  return html`<p class="conv-partial" title="${reason}">${partialReasonText(reason)}</p>`;
}

function renderAnswer(markdown: string): Html {
  const draw = () => html`<div class="conv-answer result-md note-answer">${renderCitedAnswer(markdown)}</div>`;
  return lazyPart("answer", [markdown, registryRevision(), currentLanguage()], draw);
}

function renderTurn(task: Task, turn: Turn): Html {
  const { snapshot } = task;
  const failure = turn.isLast ? renderFailure(snapshot) : undefined;
  const answer = turn.isLast ? !failure && snapshot.final_text : turn.answerText;
  return html`<div class="turn">
    ${renderPrompt(turn)}
    ${renderActivity(task, turn)}
    ${answer && renderPartialReason(partialReason(snapshot, turn))}
    ${answer ? renderAnswer(answer) : failure}
    ${renderTurnArtifacts(task, turn.index)}
    ${answer && renderExportAction(task.id, turn.index)}
    ${answer ? renderAnswerMeta(snapshot, turn) : failure && renderMetaLine([formatDateTime(snapshot.finished_at)])}
  </div>`;
}

export function renderThread(task: Task): Html {
  const noteIds = registerTaskNotes(task);
  return html`<div class="thread" data-agent-events="${task.id}">
    <div class="thread-inner">
      ${groupTurns(task.snapshot, task.timeline.events).map((turn) => renderTurn(task, turn))}
      ${renderSocialMaterials(noteIds)}
    </div>
  </div>`;
}

function renderHeadButtons({ id, snapshot: { status } }: Task): Html {
  const resume = html`<button class="btn-ghost btn-compact" type="button" data-resume-task="${id}"
    ${replyDraft.submitting && "disabled"}>${translate("task.resume")}</button>`;
  return html`${(status === "interrupted" || status === "cancelled") && resume}
    <button class="btn-ghost btn-compact" type="button" data-delete-task="${id}">${translate("task.delete")}</button>`;
}

function renderHead(task: Task): Html {
  return html`<div class="conversation-head">
    <span class="conversation-head__title" title="${task.snapshot.task}">${task.snapshot.task}</span>
    <div class="conversation-head__actions">
      <span class="conv-status" role="status" aria-live="polite" aria-atomic="true">
        ${task.active ? PULSING_DOT : html`<i class="badge-dot badge-dot-hollow"></i>`}
        ${statusLabel(task.snapshot.status)}
      </span>
      ${!task.active && renderHeadButtons(task)}
    </div>
  </div>`;
}

export function renderConversation(task: Task): Html {
  return html`<section class="conversation" data-key="${task.id}" aria-label="${translate("task.viewAria")}">
    ${renderHead(task)}
    ${renderThread(task)}
    <div class="composer-dock">${renderComposer()}</div>
  </section>`;
}

export function bindConversation(): void {
  on("click", "[data-resume-task]", (button) => {
    const task = findTask(button.dataset.resumeTask);
    pinThreadToBottom();
    if (task) replyToTask(task, translate("task.resumePrompt"));
  });
}

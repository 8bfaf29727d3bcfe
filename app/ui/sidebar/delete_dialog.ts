// The question that every delete button asks first.
import { forgetDownloadsOfDeletedTasks } from "../artifacts/downloads";
import { focus, on, onEscape } from "../dom/events";
import { html, type Html, NOTHING } from "../dom/html";
import { rerender } from "../dom/redraw";
import { attempt } from "../native/bridge";
import { loadTaskResults } from "../tasks/loading";
import { currentTask, findTask, removeTaskLocally, shownTask, type Task } from "../tasks/store";
import { translate } from "../text/language";
import { cancelRecording } from "../voice/dictation";

let pendingDelete: Task | undefined;

export function renderDeleteDialog(): Html {
  if (!pendingDelete) return NOTHING;
  return html`<div class="modal-scrim" data-delete-dismiss>
    <div class="confirm-dialog" role="alertdialog" aria-modal="true" aria-label="${translate("task.deleteAria")}">
      <p class="confirm-dialog-title">${translate("task.deleteQuestion")}</p>
      <p class="t-small confirm-dialog-task">“${pendingDelete.snapshot.task}”</p>
      <p class="t-small subtle">${translate("task.deleteWarn")}</p>
      <div class="confirm-dialog-actions">
        <button id="confirm-delete-keep" class="btn-ghost btn-compact" type="button">
          ${translate("task.deleteKeep")}
        </button>
        <button id="confirm-delete-commit" class="btn-primary btn-compact" type="button">
          ${translate("task.delete")}
        </button>
      </div>
    </div>
  </div>`;
}

function closeDialog(): void {
  if (!pendingDelete) return;
  pendingDelete = undefined;
  rerender();
}

async function commitDelete(): Promise<void> {
  const task = pendingDelete;
  closeDialog();
  if (!task || (await attempt("agent_task_delete", { taskId: task.id })) === undefined) return;
  if (task === shownTask()) cancelRecording();
  removeTaskLocally(task);
  forgetDownloadsOfDeletedTasks();
  rerender();
  const next = currentTask();
  if (next) loadTaskResults(next.id);
}

export function bindDeleteDialog(): void {
  on("click", "[data-delete-task]", (button) => {
    pendingDelete = findTask(button.dataset.deleteTask);
    rerender();
    focus("#confirm-delete-keep");
  });
  on("click", "#confirm-delete-commit", commitDelete);
  on("click", "#confirm-delete-keep", closeDialog);
  on("click", "[data-delete-dismiss]", (scrim, { target }) => target === scrim && closeDialog());
  onEscape(closeDialog);
}

// What the user can do to a task: start it, reply to it and stop it.
import { picker, sourcesOf } from "../composer/sources";
import { focus } from "../dom/events";
import { rerender } from "../dom/redraw";
import { modelChoice } from "../models/selection";
import { errorText, invoke } from "../native/bridge";
import { notifyTaskCommandError } from "../shell/runtime_error";
import { currentLanguage } from "../text/language";
import { showTask, shownTask, type Task, upsertTask } from "./store";

export interface Draft {
  text: string;
  submitting: boolean;
  error: string;
}

export const newTaskDraft: Draft = { text: "", submitting: false, error: "" };
/** One for all tasks: opening a task empties it. */
export const replyDraft: Draft = { text: "", submitting: false, error: "" };

/** The draft of the composer that is on the page. */
export function shownDraft(): Draft {
  return shownTask() ? replyDraft : newTaskDraft;
}

/** A draft is emptied only by its success. */
async function submit(draft: Draft, command: string, send: () => Promise<void>): Promise<void> {
  picker.sourcesExpanded = false;
  draft.submitting = true;
  draft.error = "";
  rerender();
  try {
    await send();
    draft.text = "";
  } catch (error) {
    console.error(`${command} failed:`, error);
    if (!notifyTaskCommandError(error)) draft.error = errorText(error);
  }
  draft.submitting = false;
  rerender();
}

export async function startTask(): Promise<void> {
  const task = newTaskDraft.text.trim();
  if (!task || newTaskDraft.submitting) return;
  await submit(newTaskDraft, "agent_task_start", async () => {
    const request = { language: currentLanguage(), task, sites: sourcesOf(undefined), ...modelChoice() };
    showTask(upsertTask(await invoke("agent_task_start", request)));
    replyDraft.text = replyDraft.error = "";
  });
}

export async function replyToTask(task: Task, text: string): Promise<void> {
  const message = text.trim();
  if (!message || replyDraft.submitting) return;
  await submit(replyDraft, "agent_task_reply", async () => {
    const request = { language: currentLanguage(), taskId: task.id, message, sites: sourcesOf(task) };
    task.update(await invoke("agent_task_reply", request));
    task.replySources = undefined;
  });
}

export async function cancelTask(task: Task): Promise<void> {
  if (task.cancelling) return;
  task.cancelError = "";
  task.cancelling = true;
  rerender();
  try {
    task.update(await invoke("agent_task_cancel", { taskId: task.id }));
  } catch (error) {
    task.cancelError = errorText(error);
  }
  task.cancelling = false;
  rerender();
  if (task === shownTask()) focus(task.cancelError ? "#composer-stop" : "#composer-input");
}

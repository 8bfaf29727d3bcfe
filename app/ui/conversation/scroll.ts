// A thread follows its newest row only while the user has left it at the bottom.
import { find } from "../dom/events";
import { findTask, type Task } from "../tasks/store";

const PINNED_WITHIN_PX = 8;

function threadOnPage(): { thread: HTMLElement; task: Task } | undefined {
  const thread = find(".thread");
  const task = findTask(thread?.dataset.agentEvents);
  return thread && task ? { thread, task } : undefined;
}

/** Only a move counts, so that a thread which a smaller window pushed off its bottom stays pinned. */
function rememberThreadScroll(): void {
  const { thread, task } = threadOnPage() ?? {};
  if (!thread || !task || thread.scrollTop === task.threadScroll.top) return;
  const pinned = thread.scrollHeight - thread.scrollTop - thread.clientHeight <= PINNED_WITHIN_PX;
  task.threadScroll = { top: thread.scrollTop, pinned };
}

function restoreThreadScroll(): void {
  const { thread, task } = threadOnPage() ?? {};
  if (!thread || !task) return;
  const top = task.threadScroll.pinned ? thread.scrollHeight : task.threadScroll.top;
  // Assigning even the same offset would end a smooth scroll that the user has begun.
  if (thread.scrollTop !== top) thread.scrollTop = top;
  task.threadScroll.top = thread.scrollTop;
}

export function keepingThreadScroll(change: () => void): void {
  rememberThreadScroll();
  change();
  restoreThreadScroll();
}

/** Takes effect with the next render. */
export function pinThreadToBottom(): void {
  const { thread, task } = threadOnPage() ?? {};
  if (thread && task) task.threadScroll = { top: thread.scrollTop, pinned: true };
}

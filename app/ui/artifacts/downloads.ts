// What is known of each artifact's copies: a save that is under way or has failed, and a copy in Downloads.
import { rerender } from "../dom/redraw";
import { readStored, store } from "../dom/storage";
import { attempt } from "../native/bridge";
import { listOf, parseJson, recordOf, text } from "../native/readers";
import { findTask } from "../tasks/store";

interface Download {
  taskId: string;
  sourcePath: string;
  status: "downloaded" | "downloading" | "download_failed";
  destination?: string;
  identity?: string;
}

const STORAGE_KEY = "vemra.artifact-downloads.v2";
const readEntries = listOf(recordOf({ taskId: text, sourcePath: text, destination: text, identity: text }));

function keyOf(taskId: string, path: string): string {
  return `${taskId}\0${path}`;
}

function restore(): Map<string, Download> {
  const entries = readEntries(parseJson(readStored(STORAGE_KEY) ?? "[]"));
  if (!entries) console.error("artifact download state restore failed:", "not a JSON list");
  const restored = new Map<string, Download>();
  for (const { taskId, sourcePath, destination, identity } of entries ?? []) {
    if (taskId && sourcePath && destination && identity)
      restored.set(keyOf(taskId, sourcePath), { taskId, sourcePath, destination, identity, status: "downloaded" });
  }
  return restored;
}

const downloads = restore();

function persist(): void {
  const copies = [...downloads.values()].filter(({ destination, identity }) => destination && identity);
  store(STORAGE_KEY, JSON.stringify(copies, ["taskId", "sourcePath", "destination", "identity"]));
}

export function downloadStatus(taskId: string, path: string): Download["status"] | undefined {
  return downloads.get(keyOf(taskId, path))?.status;
}

/** Answers false when the save failed. To cancel the dialog is no failure. */
export async function saveArtifactAs(taskId: string, path: string): Promise<boolean> {
  const key = keyOf(taskId, path);
  const previous = downloads.get(key);
  const running: Download = { ...previous, taskId, sourcePath: path, status: "downloading" };
  downloads.set(key, running);
  rerender();

  const saved = await attempt("agent_task_artifact_save_as", { taskId, path });
  if (downloads.get(key) === running) {
    if (saved === undefined) downloads.set(key, { ...running, status: "download_failed" });
    else if (saved === null && previous) downloads.set(key, previous);
    else downloads.delete(key);
    persist();
  }
  rerender();
  return saved !== undefined;
}

export function forgetDownloadsOfDeletedTasks(): void {
  const orphans = [...downloads].filter(([, { taskId }]) => !findTask(taskId));
  orphans.forEach(([key]) => downloads.delete(key));
  if (orphans.length > 0) persist();
}

async function revalidate(key: string, download: Download): Promise<void> {
  const { taskId, sourcePath: path, status, destination: downloadPath, identity: downloadIdentity } = download;
  if (!downloadPath || !downloadIdentity || status === "downloading") return;
  const exists = await attempt("agent_task_artifact_download_exists", { taskId, path, downloadPath, downloadIdentity });
  if (exists !== false || downloads.get(key) !== download) return;
  downloads.delete(key);
  persist();
  rerender();
}

/** Forgets the copies that the user has removed or replaced, for one task or for all. */
export function revalidateDownloads(taskId?: string): void {
  for (const [key, download] of downloads) {
    if (taskId === undefined || taskId === download.taskId) revalidate(key, download);
  }
}

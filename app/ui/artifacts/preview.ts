// The one artifact that is being previewed, and the loading of its content.
import { focus } from "../dom/events";
import { rerender } from "../dom/redraw";
import { errorText, invoke } from "../native/bridge";
import type { AgentArtifact } from "../native/records";
import { shownTask, type Task } from "../tasks/store";
import { extensionOf } from "./file_labels";

export interface Preview {
  task: Task;
  artifact: AgentArtifact;
  status: "loading" | "ready" | "error";
  text: string;
  blobUrl?: string;
  error?: string;
  sheetIndex: number;
}

export const CLOSE_BUTTON = "[data-artifact-preview-close]";

const MIME_TYPES: Record<string, string> = {
  pdf: "application/pdf",
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  bmp: "image/bmp",
};

let current: Preview | undefined;

export function shownPreview(): Preview | undefined {
  return current;
}

export function isPreviewed(task: Task, path: string): boolean {
  return current?.task === task && current.artifact.path === path;
}

function reset(): void {
  if (current?.blobUrl) URL.revokeObjectURL(current.blobUrl);
  current = undefined;
}

/** A preview ends when its task is left or deleted, and when its file has gone or changed. */
export function dropStalePreview(): void {
  if (!current) return;
  const { task, artifact } = current;
  const isSame = ({ path, version }: AgentArtifact) => path === artifact.path && version === artifact.version;
  if (task !== shownTask() || !task.artifacts.some(isSame)) reset();
}

function contentOf({ name, preview_kind: kind }: AgentArtifact, bytes: ArrayBuffer): Partial<Preview> {
  if (kind !== "pdf" && kind !== "image") return { text: new TextDecoder("utf-8", { fatal: true }).decode(bytes) };
  const type = MIME_TYPES[extensionOf(name)] ?? "application/octet-stream";
  return { blobUrl: URL.createObjectURL(new Blob([bytes], { type })) };
}

/** An answer for a preview that has been closed or replaced meanwhile is dropped. */
async function load(preview: Preview): Promise<void> {
  const { task, artifact } = preview;
  try {
    const bytes = await invoke("agent_task_artifact_preview", { taskId: task.id, path: artifact.path });
    if (preview === current) Object.assign(preview, contentOf(artifact, bytes), { status: "ready" });
  } catch (error) {
    Object.assign(preview, { status: "error", error: errorText(error) });
  }
  if (preview !== current) return;
  rerender();
  if (document.activeElement === document.body) focus(CLOSE_BUTTON);
}

export function openPreview(task: Task, path: string): void {
  const artifact = task.artifacts.find((each) => each.path === path);
  if (!artifact?.preview_kind || (isPreviewed(task, path) && current?.status !== "error")) return;
  reset();
  current = { task, artifact, status: "loading", text: "", sheetIndex: 0 };
  load(current);
  rerender();
  focus(CLOSE_BUTTON);
}

export function closePreview(): void {
  const path = current?.artifact.path ?? "";
  reset();
  rerender();
  focus(`[data-artifact-preview][data-artifact-path="${CSS.escape(path)}"]`);
}

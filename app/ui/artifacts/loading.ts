import { rerender } from "../dom/redraw";
import { attempt } from "../native/bridge";
import { shownTask, type Task } from "../tasks/store";
import { revalidateDownloads } from "./downloads";

/** Only the answer to the newest request counts. */
export async function loadTaskArtifacts(task: Task): Promise<void> {
  const generation = ++task.artifactLoadGeneration;
  const artifacts = await attempt("agent_task_artifacts", { taskId: task.id });
  if (!artifacts || generation !== task.artifactLoadGeneration) return;
  revalidateDownloads(task.id);
  if (JSON.stringify(artifacts) === JSON.stringify(task.artifacts)) return;
  task.artifacts = artifacts;
  if (task === shownTask()) rerender();
}

// The files of a turn, as cards under its answer.
import { on } from "../dom/events";
import { classes, html, type Html, NOTHING } from "../dom/html";
import { rerender } from "../dom/redraw";
import type { AgentArtifact } from "../native/records";
import { findTask, shownTask, type Task } from "../tasks/store";
import { translate } from "../text/language";
import { fileTypeIcon, formatFileSize } from "./file_labels";
import { renderArtifactMenu } from "./menu";
import { isPreviewed, openPreview } from "./preview";

function isIntermediate({ relative_path }: AgentArtifact): boolean {
  return relative_path.startsWith("artifacts/");
}

function renderCard(task: Task, artifact: AgentArtifact): Html {
  const { name, path } = artifact;
  const previewed = isPreviewed(task, path);
  const face = html`<span class="artifact-card__icon">${fileTypeIcon(name)}</span>
    <span class="artifact-card__copy">
      <span class="artifact-card__name">${name}</span>
      <span class="artifact-card__meta">${formatFileSize(artifact.size_bytes)}</span>
    </span>`;
  const main = artifact.preview_kind
    ? html`<button class="artifact-card__main" type="button" data-artifact-preview="${task.id}"
        data-artifact-path="${path}" aria-label="${translate("artifact.previewAria", { name })}"
        aria-pressed="${String(previewed)}">${face}</button>`
    : html`<div class="artifact-card__main artifact-card__main--static">${face}</div>`;
  return html`<div class="${classes("artifact-card", previewed && "is-previewing")}" data-key="${path}"
    title="${artifact.relative_path}">${main}${renderArtifactMenu(task, artifact, "card")}</div>`;
}

function renderCards(task: Task, artifacts: AgentArtifact[]): Html {
  if (artifacts.length === 0) return NOTHING;
  return html`<div class="artifact-cards" role="group" aria-label="${translate("artifact.listAria")}">
    ${artifacts.map((artifact) => renderCard(task, artifact))}
  </div>`;
}

/** A run may leave thousands of these, so their cards exist only while they are unfolded. */
function renderIntermediates(task: Task, turnIndex: number, artifacts: AgentArtifact[]): Html {
  if (artifacts.length === 0) return NOTHING;
  const open = task.unfoldedIntermediates.has(turnIndex);
  return html`<details class="artifact-intermediates" data-intermediate-turn="${turnIndex}" ${open && "open"}>
    <summary class="t-small">${translate("artifact.intermediate", { count: artifacts.length })}</summary>
    ${open && renderCards(task, artifacts)}
  </details>`;
}

export function renderTurnArtifacts(task: Task, turnIndex: number): Html {
  const artifacts = task.artifacts.filter(({ turn_index }) => turn_index === turnIndex);
  const deliverables = artifacts.filter((artifact) => !isIntermediate(artifact));
  return html`${renderCards(task, deliverables)}${renderIntermediates(task, turnIndex, artifacts.filter(isIntermediate))}`;
}

function rememberFolding(details: HTMLDetailsElement, { target }: Event): void {
  // The menus of the cards inside are disclosures too.
  if (target !== details) return;
  shownTask()?.unfoldedIntermediates[details.open ? "add" : "delete"](Number(details.dataset.intermediateTurn));
  rerender();
}

export function bindArtifactCards(): void {
  on("click", "[data-artifact-preview]", ({ dataset }) => {
    const task = findTask(dataset.artifactPreview);
    if (task) openPreview(task, dataset.artifactPath!);
  });
  on("toggle", "[data-intermediate-turn]", rememberFolding);
}

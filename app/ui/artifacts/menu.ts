// The menu on an artifact's card and on its preview: show it in the file manager, or save a copy.
import { find, on, onEscape } from "../dom/events";
import { html, type Html } from "../dom/html";
import { icon } from "../dom/icons";
import { rerender } from "../dom/redraw";
import { attempt } from "../native/bridge";
import type { AgentArtifact } from "../native/records";
import type { Task } from "../tasks/store";
import { translate } from "../text/language";
import { downloadStatus, saveArtifactAs } from "./downloads";

const OPEN_MENU = ".artifact-menu[open]";
const BUSY = html`disabled aria-busy="true"`;

/** By the artifact's path. */
const reveals = new Map<string, "running" | "failed">();

function renderFailure(text: string): Html {
  return html`<span class="artifact-menu__status is-error t-small" role="alert">${text}</span>`;
}

export function renderArtifactMenu({ id }: Task, { path, name }: AgentArtifact, place: "card" | "preview"): Html {
  const status = downloadStatus(id, path);
  const saving = status === "downloading";
  return html`<details class="artifact-menu artifact-menu--${place}" data-artifact-menu>
    <summary class="artifact-${place}__action" aria-label="${translate("artifact.moreAria", { name })}"
      title="${translate("artifact.more")}">${icon("more")}</summary>
    <div class="artifact-menu__items">
      <button type="button" data-artifact-reveal="${id}" data-artifact-path="${path}"
        ${reveals.get(path) === "running" && BUSY}>${translate("artifact.openInFinder")}</button>
      <button type="button" data-artifact-save="${id}" data-artifact-path="${path}"
        ${saving && BUSY}>${translate(saving ? "artifact.saving" : "artifact.saveAs")}</button>
      ${reveals.get(path) === "failed" && renderFailure(translate("artifact.revealFailed"))}
      ${status === "download_failed" && renderFailure(translate("artifact.saveFailed"))}
    </div>
  </details>`;
}

async function revealArtifact(taskId: string, path: string): Promise<boolean> {
  reveals.set(path, "running");
  rerender();
  const shown = (await attempt("agent_task_artifact_reveal", { taskId, path })) !== undefined;
  if (shown) reveals.delete(path);
  else reveals.set(path, "failed");
  rerender();
  return shown;
}

function closeMenu(menu: HTMLDetailsElement): void {
  menu.open = false;
  menu.querySelector("summary")!.focus();
}

/** After a failure the menu is open, even if it was closed meanwhile, because that is where the failure shows. */
function bindItem(attribute: string, act: (taskId: string, path: string) => Promise<boolean>): void {
  on("click", `[${attribute}]`, async (button) => {
    const menu = button.closest("details")!;
    if (await act(button.getAttribute(attribute)!, button.dataset.artifactPath!)) return closeMenu(menu);
    menu.open = true;
    button.focus();
  });
}

export function bindArtifactMenus(): void {
  bindItem("data-artifact-reveal", revealArtifact);
  bindItem("data-artifact-save", saveArtifactAs);
  document.addEventListener("click", (event) => {
    for (const menu of document.querySelectorAll<HTMLDetailsElement>(OPEN_MENU))
      menu.open = event.composedPath().includes(menu);
  });
  onEscape(() => {
    const menu = find<HTMLDetailsElement>(OPEN_MENU);
    if (menu) closeMenu(menu);
  });
}

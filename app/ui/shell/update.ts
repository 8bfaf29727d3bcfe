// Finds and installs a newer release, and restarts into it when that disturbs nobody.
import { on } from "../dom/events";
import { html, type Html, NOTHING } from "../dom/html";
import { rerender } from "../dom/redraw";
import { invoke, logged } from "../native/bridge";
import { hasActiveTask } from "../tasks/store";
import { translate } from "../text/language";
import { isPopoverOpen, showPopover } from "./popovers";
import { shell } from "./state";

const CHECK_INTERVAL_MS = 30 * 60_000;

let updateState: { phase: "idle" | "downloading" | "ready"; version?: string } = { phase: "idle" };
let lastUpdateCheck = 0;
let relaunching = false;

async function relaunchApp(): Promise<void> {
  if (relaunching) return;
  relaunching = true;
  try {
    await invoke("app_relaunch");
  } catch (error) {
    relaunching = false;
    console.error("relaunch failed:", error);
  }
}

export function relaunchIfIdle(): void {
  if (updateState.phase === "ready" && !hasActiveTask() && !document.hasFocus()) relaunchApp();
}

async function downloadAndInstallUpdate(update: { version: string; install(): Promise<void> }): Promise<void> {
  updateState = { phase: "downloading", version: update.version };
  rerender();
  try {
    await update.install();
    updateState.phase = "ready";
  } catch (error) {
    console.error("update download/install failed:", error);
    updateState = { phase: "idle" };
  }
  rerender();
  relaunchIfIdle();
}

export async function checkForUpdate(): Promise<void> {
  if (updateState.phase !== "idle" || Date.now() - lastUpdateCheck < CHECK_INTERVAL_MS) return;
  lastUpdateCheck = Date.now();
  const update = await logged("update check", window.__VEMRA__.checkForUpdate());
  if (update) await downloadAndInstallUpdate(update);
}

function renderVersionTooltip(): Html {
  if (!shell.appVersion || !updateState.version) return NOTHING;
  return html`<span class="update-tooltip" role="tooltip">
    <span class="update-tooltip-old">${shell.appVersion}</span>
    <span class="update-tooltip-arrow">→</span>
    <span class="update-tooltip-new">${updateState.version}</span>
  </span>`;
}

function renderRestartWarning(): Html {
  return html`<div class="topbar-popover update-warn" role="dialog" aria-label="${translate("update.restartToUpdate")}">
    <p class="t-small">${translate("update.taskRunningWarn")}</p>
    <div class="update-warn-actions">
      <button id="update-restart-anyway" class="btn-primary btn-compact" type="button">
        ${translate("update.restartAnyway")}
      </button>
      <button id="update-restart-cancel" class="btn-ghost btn-compact" type="button">${translate("update.later")}</button>
    </div>
  </div>`;
}

export function renderUpdateChip(): Html {
  if (updateState.phase === "idle") return NOTHING;
  const ready = updateState.phase === "ready";
  const attributes = ready
    ? html`id="update-chip" aria-label="${translate("update.restartToUpdate")}"`
    : html`role="status" aria-live="polite" disabled`;
  return html`<div class="update-chip-wrap">
    <button class="update-chip" type="button" ${attributes}>
      <span class="update-chip-glyph">${ready ? "↑" : "↓"}</span>
      <span class="update-chip-label">${translate(ready ? "update.chip" : "update.downloading")}</span>
    </button>
    ${isPopoverOpen("update-chip-wrap") ? renderRestartWarning() : renderVersionTooltip()}
  </div>`;
}

export function bindUpdateChip(): void {
  on("click", "#update-chip", () => (hasActiveTask() ? showPopover("update-chip-wrap") : relaunchApp()));
  on("click", "#update-restart-cancel", () => showPopover(undefined));
  on("click", "#update-restart-anyway", () => {
    showPopover(undefined);
    relaunchApp();
  });
}

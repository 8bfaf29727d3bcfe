// The frame of the window: top bar, sidebar and workspace.
import { renderAccountMenu, syncResendCountdown } from "../account/menu";
import { renderArtifactPreview } from "../artifacts/panel";
import { syncPanelBounds } from "../artifacts/panel_width";
import { dropStalePreview } from "../artifacts/preview";
import { renderComposePane } from "../composer/compose_pane";
import { syncChromeSetupPolling } from "../composer/connect_overlay";
import { renderConversation, renderThread } from "../conversation/conversation";
import { keepingThreadScroll } from "../conversation/scroll";
import { find, on } from "../dom/events";
import { classes, guarded, html, type Html } from "../dom/html";
import { icon } from "../dom/icons";
import { patchChildren, patchElement } from "../dom/patch";
import { type Painter, rerender } from "../dom/redraw";
import { renderFeishuDialog } from "../feishu/views";
import { syncNoteViews } from "../notes/handlers";
import { renderSettingsMenu } from "../settings/menu";
import { renderDeleteDialog } from "../sidebar/delete_dialog";
import { renderSidebar, restoreSidebarScroll, syncSidebarRows } from "../sidebar/sidebar";
import { syncPolling } from "../tasks/loading";
import { shownTask } from "../tasks/store";
import { applyDocumentLanguage, translate } from "../text/language";
import { renderRuntimeError } from "./runtime_error";
import { shell } from "./state";
import { renderUpdateChip } from "./update";

function renderTopBar(): Html {
  const { sidebarOpen } = shell;
  return html`<header class="topbar">
    <div class="${classes("topbar-left", sidebarOpen && "topbar-left--bordered")}">
      <button id="sidebar-toggle" class="icon-button" type="button" aria-expanded="${String(sidebarOpen)}"
        aria-label="${translate(sidebarOpen ? "sidebar.collapseAria" : "sidebar.expandAria")}">${icon("panel")}</button>
      ${renderUpdateChip()}
    </div>
    <div class="topbar-controls">${renderAccountMenu()}${renderSettingsMenu()}</div>
  </header>`;
}

function renderWorkspace(): Html {
  const task = shownTask();
  if (!task) return renderComposePane();
  return html`<div class="conversation-workspace">${renderConversation(task)}${renderArtifactPreview()}</div>`;
}

function renderWorkspaceOverlays(): Html {
  return html`<div class="workspace-overlay-root">${renderDeleteDialog()}${renderFeishuDialog()}</div>`;
}

function renderPage(): Html {
  return html`<div class="shell">
    ${guarded(renderTopBar)}
    ${guarded(renderRuntimeError)}
    <div class="body">
      ${shell.sidebarOpen && guarded(renderSidebar)}
      <div class="workspace-stack">
        <main class="workspace-main">${guarded(renderWorkspace)}</main>
        ${guarded(renderWorkspaceOverlays)}
      </div>
    </div>
  </div>`;
}

export const PAINTER: Painter = {
  page() {
    applyDocumentLanguage();
    dropStalePreview();
    keepingThreadScroll(() => patchChildren(find("#app")!, renderPage()));
    syncNoteViews();
    syncPanelBounds();
    syncResendCountdown();
    syncChromeSetupPolling();
    syncPolling();
    syncSidebarRows();
  },
  thread() {
    const task = shownTask();
    const thread = find(".thread");
    if (!task || !thread) return;
    keepingThreadScroll(() => patchElement(thread, renderThread(task)));
    syncNoteViews();
  },
};

export function bindPage(): void {
  on("click", "#sidebar-toggle", () => {
    shell.sidebarOpen = !shell.sidebarOpen;
    rerender();
    restoreSidebarScroll();
  });
}

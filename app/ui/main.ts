// The page's entry. State lives in the modules that own it, views are functions of that state that yield markup, and
// `rerender` patches the page to match. Handlers are bound once, here.
import { bindAccountMenu } from "./account/menu";
import { loadSession } from "./account/session";
import { bindArtifactCards } from "./artifacts/cards";
import { forgetDownloadsOfDeletedTasks, revalidateDownloads } from "./artifacts/downloads";
import { bindArtifactMenus } from "./artifacts/menu";
import { bindArtifactPreview } from "./artifacts/panel";
import { bindComposer } from "./composer/composer";
import { bindConnectOverlay } from "./composer/connect_overlay";
import { bindSourcePicker } from "./composer/source_picker";
import { bindActivityLogs } from "./conversation/activity";
import { bindConversation } from "./conversation/conversation";
import { keepAnimationsOnTheBeat } from "./dom/beat";
import { rerender, setPainter } from "./dom/redraw";
import { bindFeishuDialog } from "./feishu/handlers";
import { bindModelFields } from "./models/fields";
import { refreshModels } from "./models/selection";
import { attempt, invoke, listen, logged } from "./native/bridge";
import type { AgentTaskSnapshot, TaskEvent } from "./native/records";
import { installNoteHandlers } from "./notes/handlers";
import { loadConfig } from "./settings/config";
import { bindSettingsMenu } from "./settings/menu";
import { bindLinks } from "./shell/links";
import { bindPage, PAINTER } from "./shell/page";
import { bindPopovers } from "./shell/popovers";
import { bindRuntimeError, notifyTaskEventError } from "./shell/runtime_error";
import { shell } from "./shell/state";
import { bindUpdateChip, checkForUpdate, relaunchIfIdle } from "./shell/update";
import { bindDeleteDialog } from "./sidebar/delete_dialog";
import { bindSidebar } from "./sidebar/sidebar";
import { appendTaskEvent, isTerminal } from "./tasks/live_events";
import { handleBackgroundMediaUpdate, loadTaskResults } from "./tasks/loading";
import { currentTask, setTasks } from "./tasks/store";
import { bindVoiceButton } from "./voice/button";
import { refreshVoiceStatus } from "./voice/status";

function bindControls(): void {
  bindPage();
  keepAnimationsOnTheBeat();
  bindLinks();
  bindPopovers();
  bindRuntimeError();
  bindUpdateChip();
  bindAccountMenu();
  bindModelFields();
  bindSettingsMenu();
  bindSidebar();
  bindDeleteDialog();
  bindFeishuDialog();
  bindComposer();
  bindVoiceButton();
  bindSourcePicker();
  bindConnectOverlay();
  bindConversation();
  bindActivityLogs();
  bindArtifactCards();
  bindArtifactMenus();
  bindArtifactPreview();
  installNoteHandlers();
}

function handleTaskEvent(event: TaskEvent): void {
  const noticeRaised = notifyTaskEventError(event);
  if (appendTaskEvent(event) || noticeRaised) rerender();
  if (event.kind === "tool_result" || isTerminal(event)) loadTaskResults(event.task_id);
  if (isTerminal(event)) {
    checkForUpdate();
    relaunchIfIdle();
  }
}

function listenToNativeSide(): void {
  listen("cdp:status_changed", (status) => {
    shell.browserStatus = status;
    rerender();
  });
  listen("agent_task:event", handleTaskEvent);
  listen("agent_task:notes_updated", ({ run_dir }) => handleBackgroundMediaUpdate(run_dir));
}

function adoptTasks(snapshots: AgentTaskSnapshot[]): void {
  setTasks(snapshots);
  forgetDownloadsOfDeletedTasks();
  revalidateDownloads();
}

/** No failure here stops the start: the page goes on with what it has. */
async function loadInitialState(): Promise<void> {
  await Promise.all([
    loadConfig(),
    loadSession().then(() => logged("agent_list_models", refreshModels())),
    logged("initial cdp_status", invoke("cdp_status")).then((status) => status && (shell.browserStatus = status)),
    attempt("agent_task_list").then((snapshots) => snapshots && adoptTasks(snapshots)),
    logged("getVersion", window.__VEMRA__.version()).then((version) => (shell.appVersion = version?.trim() ?? "")),
  ]);
}

/** Keys, logins and the browser may all have changed while the window was in the background. */
function refreshOnFocus(): void {
  attempt("cdp_refresh");
  revalidateDownloads();
  logged("agent_list_models refresh", refreshModels().then(rerender));
  refreshVoiceStatus();
  checkForUpdate();
}

function watchFocus(): void {
  window.addEventListener("focus", refreshOnFocus);
  window.addEventListener("blur", relaunchIfIdle);
  document.addEventListener("visibilitychange", () => document.visibilityState === "visible" && refreshOnFocus());
}

async function startFrontEnd(): Promise<void> {
  document.body.classList.toggle("is-macos", navigator.userAgent.includes("Macintosh"));
  // Before anything is asked for, so that no event falls between an answer and the subscription.
  listenToNativeSide();
  await loadInitialState();
  bindControls();
  setPainter(PAINTER);
  rerender();
  const task = currentTask();
  if (task) loadTaskResults(task.id);
  checkForUpdate();
  watchFocus();
}

startFrontEnd();

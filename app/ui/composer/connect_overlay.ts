// The two-step guide to connecting the user's own Chrome.
import { find, on } from "../dom/events";
import { html, type Html } from "../dom/html";
import { rerender } from "../dom/redraw";
import { errorText, invoke } from "../native/bridge";
import type { ChromeDebuggingStatus } from "../native/records";
import { browserIs } from "../shell/state";
import { translate } from "../text/language";
import type { TextKey } from "../text/table";
import { allowDialogPicture, INSPECT_ADDRESS, inspectPagePicture } from "./connect_pictures";

const POLL_PERIOD_MS = 1_000;

const setup = { state: "waiting" as ChromeDebuggingStatus, openError: "", statusError: "", checking: false };
let pollTimer: ReturnType<typeof setInterval> | undefined;

/** Only there can Chrome and the privacy settings be opened from outside. */
function isMacos(): boolean {
  return document.body.classList.contains("is-macos");
}

function renderAction(id: string, label: TextKey, { disabled = false } = {}): Html {
  return html`<button id="${id}" class="btn-primary connect-setup-action" type="button" ${disabled && "disabled"}>
    ${translate(label)}
  </button>`;
}

function renderStepHead(index: string, title: TextKey, state: TextKey): Html {
  return html`<div class="connect-setup-step-head">
    <span class="connect-setup-index">${index}</span>
    <h4 class="connect-setup-title">${translate(title)}</h4>
    <span class="connect-setup-state">${translate(state)}</span>
  </div>`;
}

function renderPermissionHelp(): Html {
  if (!isMacos()) return html`<p class="t-small subtle">${translate("chrome.setupProfileUnreadable")}</p>`;
  return html`<p class="t-small subtle">${translate("chrome.setupPermissionHelp")}</p>
    <details class="t-small">
      <summary>${translate("chrome.setupPermissionDevTitle")}</summary>${translate("chrome.setupPermissionDevHelp")}
    </details>
    ${renderAction("overlay-chrome-data-access", "chrome.setupOpenPrivacy")}`;
}

function renderEnableHelp(ready: boolean): Html {
  if (isMacos()) return renderAction("overlay-remote-debugging-help", "chrome.setupOpenSettings", { disabled: ready });
  return html`<p class="connect-setup-paste t-small">
    ${translate("chrome.setupPasteAddress")}<code class="connect-setup-address">${INSPECT_ADDRESS}</code>
  </p>`;
}

function renderEnableStep(): Html {
  const ready = setup.state === "ready";
  const refused = setup.state === "permission_required";
  const title = refused ? "chrome.setupPermissionTitle" : "chrome.setupEnableTitle";
  return html`<section class="connect-setup-step ${ready ? "is-complete" : "is-active"}">
    ${renderStepHead(ready ? "✓" : "1", title, ready ? "chrome.setupDone" : "chrome.setupWaiting")}
    ${refused ? renderPermissionHelp() : [inspectPagePicture(), renderEnableHelp(ready)]}
  </section>`;
}

function renderAllowStep(): Html {
  const ready = setup.state === "ready";
  const connecting = browserIs("connecting");
  const label = connecting ? "chrome.connectingCta" : "chrome.setupConnect";
  return html`<section class="connect-setup-step ${ready && "is-active"}">
    ${renderStepHead("2", "chrome.setupAllowTitle", connecting ? "chrome.connecting" : "chrome.setupWaiting")}
    ${allowDialogPicture()}
    ${renderAction("overlay-chrome-connect", label, { disabled: !ready || connecting })}
  </section>`;
}

export function renderConnectOverlay(): Html {
  const error = setup.openError || setup.statusError;
  return html`<div class="connect-overlay" role="dialog" aria-label="${translate("chrome.requiredAria")}">
    <h3 class="connect-overlay-head">${translate("chrome.setupTitle")}</h3>
    <div class="connect-overlay-steps">${renderEnableStep()}${renderAllowStep()}</div>
    ${error && html`<p class="t-small" role="alert">${error}</p>`}
  </div>`;
}

async function checkChromeSetup(): Promise<void> {
  if (setup.checking) return;
  setup.checking = true;
  const { state, statusError } = await invoke("cdp_remote_debugging_status").then(
    (answer) => ({ state: answer, statusError: "" }),
    (error) => ({ state: "waiting" as const, statusError: errorText(error) }),
  );
  setup.checking = false;
  if (state === setup.state && statusError === setup.statusError) return;
  Object.assign(setup, { state, statusError, openError: "" });
  rerender();
}

/** The poll runs exactly while the overlay is on the page. */
export function syncChromeSetupPolling(): void {
  if (browserIs("connected")) Object.assign(setup, { state: "ready", statusError: "", openError: "" });
  if (!find(".connect-overlay")) {
    clearInterval(pollTimer);
    pollTimer = undefined;
  } else if (pollTimer === undefined) {
    pollTimer = setInterval(checkChromeSetup, POLL_PERIOD_MS);
    checkChromeSetup();
  }
}

async function openSettings(opening: Promise<unknown>, describe: (error: unknown) => string): Promise<void> {
  setup.openError = "";
  rerender();
  try {
    await opening;
    await checkChromeSetup();
  } catch (error) {
    setup.openError = describe(error);
    rerender();
  }
}

export function bindConnectOverlay(): void {
  on("click", "#overlay-remote-debugging-help", () => openSettings(invoke("open_chrome_remote_debugging"), errorText));
  on("click", "#overlay-chrome-data-access", () =>
    openSettings(invoke("open_chrome_data_access_settings"), () => translate("chrome.setupOpenPrivacyFailed")),
  );
}

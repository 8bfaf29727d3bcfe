// The gear of the top bar, and its popover.
import { isLoggedIn } from "../account/session";
import { focus, on } from "../dom/events";
import { classes, html, type Html } from "../dom/html";
import { icon } from "../dom/icons";
import { rerender } from "../dom/redraw";
import { hasOnlyOwnKeys } from "../models/selection";
import type { DesktopConfig } from "../native/records";
import { isPopoverOpen, togglePopover } from "../shell/popovers";
import { shell } from "../shell/state";
import { currentTimezone, setTimezone } from "../text/dates";
import { joinParts } from "../text/format";
import { currentLanguage, isSupportedLanguage, setLanguage, translate } from "../text/language";
import {
  flashSaveStatus,
  loadConfig,
  saveOutputDir,
  seedForm,
  selectBrowserSource,
  settings,
  toggleBrowserConnection,
} from "./config";

const SOURCE_LABELS = {
  existing: "settings.sourceExisting",
  managed: "settings.sourceManaged",
  remote: "settings.sourceRemote",
} as const;

const CONNECTION_VIEWS = {
  connected: { dot: "badge-dot-ink", label: "chrome.connected", action: "chrome.disconnect" },
  connecting: { dot: "badge-dot-hollow badge-dot-pulse", label: "chrome.connecting", action: "chrome.connectingCta" },
  disconnected: { dot: "badge-dot-hollow", label: "chrome.disconnected", action: "chrome.connectCta" },
} as const;

const STATUS_LABELS = { saving: "common.saving", saved: "settings.saved", error: "settings.saveFailed" } as const;
const LANGUAGE_NAMES = { zh: "中文", en: "en" };

const TIMEZONES = [
  "system",
  "Asia/Shanghai",
  "Asia/Hong_Kong",
  "Asia/Tokyo",
  "Asia/Singapore",
  "Europe/London",
  "Europe/Berlin",
  "America/New_York",
  "America/Los_Angeles",
  "UTC",
];

function renderChromeManager(): Html {
  const { chrome_source } = settings.form;
  const chosen = chrome_source in SOURCE_LABELS ? chrome_source : "existing";
  const buttons = Object.entries(SOURCE_LABELS).map(([source, label]) => {
    const needsAccount = source === "remote" && !isLoggedIn();
    const disabled = settings.saveStatus === "saving" || needsAccount;
    // Without a word the greyed choice looks broken.
    const why =
      needsAccount && translate(hasOnlyOwnKeys() ? "settings.remoteNeedsService" : "settings.remoteNeedsSignIn");
    return html`<button class="seg-toggle__button" type="button" data-settings-source="${source}"
      aria-pressed="${String(source === chosen)}" ${disabled && "disabled"} ${why && html`title="${why}"`}>
      ${translate(label)}
    </button>`;
  });
  return html`<div class="seg-toggle chrome-manager-toggle" role="group" aria-label="${translate("settings.source")}">
    ${buttons}
  </div>`;
}

function renderBrowserSection(): Html {
  const { state } = shell.browserStatus;
  const { dot, label, action } = CONNECTION_VIEWS[state];
  const needsAccount = state !== "connected" && settings.form.chrome_source === "remote" && !isLoggedIn();
  const disabled = state === "connecting" || settings.saveStatus === "saving" || needsAccount;
  return html`<section class="settings-group settings-chrome">
    <div class="settings-chrome-heading">
      <span class="settings-group-label">Chrome</span>
      <span class="badge"><i class="badge-dot ${dot}"></i>${translate(label)}</span>
    </div>
    ${renderChromeManager()}
    <button id="settings-chrome-action" class="btn-ghost auth-full-button" type="button" ${disabled && "disabled"}>
      ${translate(action)}
    </button>
  </section>`;
}

function renderLanguageButton([language, name]: [string, string]): Html {
  return html`<button class="language-toggle__button" type="button" data-settings-lang="${language}"
    aria-pressed="${String(language === currentLanguage())}">${name}</button>`;
}

function renderTimezoneOption(zone: string): Html {
  const label =
    zone === "system"
      ? joinParts([translate("settings.timezoneSystem"), Intl.DateTimeFormat().resolvedOptions().timeZone])
      : zone;
  return html`<option value="${zone}" ${zone === currentTimezone() && "selected"}>${label}</option>`;
}

function renderGeneralSection(): Html {
  return html`<section class="settings-group">
    <span class="settings-group-label">${translate("settings.general")}</span>
    <div class="settings-row">
      <span class="t-small">${translate("settings.language")}</span>
      <div class="language-toggle" role="group" aria-label="${translate("language.switcherAria")}">
        ${Object.entries(LANGUAGE_NAMES).map(renderLanguageButton)}
      </div>
    </div>
    <div class="settings-row">
      <label class="t-small" for="settings-timezone">${translate("settings.timezone")}</label>
      <select id="settings-timezone" class="input-field settings-row-select">${TIMEZONES.map(renderTimezoneOption)}</select>
    </div>
  </section>`;
}

function renderOutputSection({ output_dir_default }: DesktopConfig): Html {
  return html`<section class="settings-group">
    <span class="settings-group-label">${translate("settings.output")}</span>
    <div class="settings-field">
      <label class="t-small settings-field-label" for="settings-output-dir">${translate("settings.outputDir")}</label>
      <div class="settings-path-row">
        <input id="settings-output-dir" class="input-field settings-input-mono" type="text" spellcheck="false"
          placeholder="${output_dir_default}" value="${settings.form.output_dir}">
        <button class="btn-ghost" type="button" data-settings-browse>${translate("settings.browse")}</button>
      </div>
      <p class="t-small settings-field-hint">${translate("settings.outputHint")}</p>
    </div>
  </section>`;
}

function renderSections(): Html {
  const { config, loadFailed, saveStatus } = settings;
  if (loadFailed) return html`<p class="t-small result-error">${translate("settings.loadFailed")}</p>`;
  if (!config) return html`<p class="t-small">${translate("common.loading")}</p>`;
  return html`${renderBrowserSection()}${renderGeneralSection()}${renderOutputSection(config)}
    <p class="${classes("settings-status t-small", saveStatus === "error" && "result-error")}" role="status">
      ${saveStatus && translate(STATUS_LABELS[saveStatus])}
    </p>`;
}

function renderPopover(): Html {
  const version = html`<p class="settings-version" aria-label="${translate("settings.version")}">${shell.appVersion}</p>`;
  return html`<div class="topbar-popover settings-popover" role="dialog" aria-label="${translate("settings.title")}">
    ${renderSections()}${shell.appVersion && version}
  </div>`;
}

export function renderSettingsMenu(): Html {
  const open = isPopoverOpen("settings-menu");
  return html`<div class="settings-menu">
    <button id="settings-toggle" class="${classes("icon-button", open && "icon-button-active")}" type="button"
      aria-label="${translate("settings.aria")}" aria-expanded="${String(open)}">${icon("gear")}</button>
    ${open && renderPopover()}
  </div>`;
}

function toggleSettings(): void {
  if (!isPopoverOpen("settings-menu")) {
    seedForm();
    settings.loadFailed = false;
    if (!settings.config) loadConfig().then(rerender);
  }
  togglePopover("settings-menu");
}

export function bindSettingsMenu(): void {
  on("click", "#settings-toggle", toggleSettings);
  on("click", "[data-settings-source]", (button) => selectBrowserSource(button.dataset.settingsSource!));
  on("click", "#settings-chrome-action", toggleBrowserConnection);
  on("click", "[data-settings-lang]", ({ dataset: { settingsLang } }) => {
    if (isSupportedLanguage(settingsLang)) setLanguage(settingsLang);
    rerender();
  });
  on("change", "#settings-timezone", ({ value }: HTMLSelectElement) => {
    setTimezone(value);
    flashSaveStatus("saved");
  });
  on("input", "#settings-output-dir", ({ value }: HTMLInputElement) => (settings.form.output_dir = value));
  on("change", "#settings-output-dir", saveOutputDir);
  on("click", "[data-settings-browse]", () => focus("#settings-output-dir"));
}

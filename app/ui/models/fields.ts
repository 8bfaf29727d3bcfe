// The account popover's fields for the provider, the model and the user's own key.
import { on, onSubmit } from "../dom/events";
import { html, type Html } from "../dom/html";
import { rerender } from "../dom/redraw";
import { errorText, invoke } from "../native/bridge";
import type { ModelListEntry } from "../native/records";
import { newTaskDraft } from "../tasks/actions";
import { translate } from "../text/language";
import type { TextKey } from "../text/table";
import {
  chooseEntry,
  defaultEntryOf,
  entriesOf,
  findEntry,
  hasOnlyOwnKeys,
  HOSTED_PROVIDER,
  modelIdOf,
  ownKeyEntry,
  ownProviders,
  refreshModels,
  selectedEntry,
  selectEntry,
} from "./selection";

const form = { apiKeyInput: "", savingApiKey: false, switchingKeyMode: false, modelError: "" };

function isSaving(): boolean {
  return form.savingApiKey || form.switchingKeyMode;
}

function renderOption(value: string, label: string, selected: boolean): Html {
  return html`<option value="${value}" ${selected && "selected"}>${label}</option>`;
}

function renderSelect(id: string, label: TextKey, options: Html[]): Html {
  return html`<section class="agent-config-field">
    <label class="t-small" for="${id}">${translate(label)}</label>
    <select id="${id}" class="input-field agent-model-select" ${(isSaving() || newTaskDraft.submitting) && "disabled"}>
      ${options}
    </select>
  </section>`;
}

function modelLabel(entry: ModelListEntry): string {
  const name = entry.display_name || modelIdOf(entry);
  return entry.recommended ? `${name} (${translate("agent.defaultModel")})` : name;
}

function keyPlaceholder({ has_key, credential_kind, credential_preview }: ModelListEntry): string {
  if (has_key && credential_kind === "codex_oauth") return translate("agent.chatgptConnected");
  return (has_key && credential_preview) || translate("agent.pasteApiKey");
}

function renderKeyField(entry: ModelListEntry): Html {
  const disabled = form.savingApiKey && "disabled";
  return html`<form id="agent-key-form" class="agent-config-key">
    <label class="t-small" for="agent-header-key-input">${translate("agent.apiKey")}</label>
    <div class="agent-config-key-row">
      <input id="agent-header-key-input" class="input-field" type="password" autocomplete="off"
        placeholder="${keyPlaceholder(entry)}" value="${form.apiKeyInput}" ${disabled}>
      <button id="agent-header-key-save" class="btn-primary btn-compact" type="submit" ${disabled}>
        ${translate(form.savingApiKey ? "common.saving" : "common.save")}
      </button>
    </div>
  </form>`;
}

function renderOwnKeyFields(shown: ModelListEntry): Html {
  const providers = ownProviders().map(({ provider, provider_display_name }) =>
    renderOption(provider, provider_display_name || provider, provider === shown.provider),
  );
  const models = entriesOf(shown.provider).map((entry) =>
    renderOption(modelIdOf(entry), modelLabel(entry), entry === shown),
  );
  return html`<div id="agent-own-key-fields" class="agent-own-key-fields">
    ${renderSelect("agent-provider-select", "agent.provider", providers)}
    ${renderSelect("agent-model-select", "agent.modelVersion", models)}
    ${renderKeyField(shown)}
  </div>`;
}

function renderOwnKeySwitch(ownKey: boolean): Html {
  return html`<label class="agent-own-key-toggle t-small">
    <input id="agent-own-key" type="checkbox" aria-controls="agent-own-key-fields" aria-expanded="${String(ownKey)}"
      ${ownKey && "checked"} ${(isSaving() || !selectedEntry()) && "disabled"}>
    <span>${translate("agent.useOwnKey")}</span>
  </label>`;
}

export function renderAccountConfig(): Html {
  const entry = selectedEntry();
  const ownKey = entry !== undefined && entry.provider !== HOSTED_PROVIDER;
  return html`<div class="agent-account-config">
    ${!hasOnlyOwnKeys() && renderOwnKeySwitch(ownKey)}
    ${ownKey && renderOwnKeyFields(entry)}
    ${form.modelError && html`<p class="t-small result-error" role="alert">${form.modelError}</p>`}
  </div>`;
}

/** A key typed for one provider must not be saved for another. */
function clearForm(): void {
  form.apiKeyInput = form.modelError = "";
}

function pick(entry: ModelListEntry | undefined): void {
  clearForm();
  chooseEntry(entry);
  rerender();
}

async function switchKeyMode({ checked }: HTMLInputElement): Promise<void> {
  const previous = selectedEntry();
  const target = checked ? ownKeyEntry() : defaultEntryOf(HOSTED_PROVIDER);
  if (!target || form.switchingKeyMode) return rerender();
  clearForm();
  form.switchingKeyMode = true;
  selectEntry(target);
  rerender();
  try {
    await invoke("agent_set_default_model", { provider: target.provider, model: modelIdOf(target) });
  } catch (error) {
    selectEntry(previous);
    form.modelError = errorText(error);
  }
  form.switchingKeyMode = false;
  rerender();
}

async function saveApiKey(): Promise<void> {
  const provider = selectedEntry()?.provider;
  const apiKey = form.apiKeyInput.trim();
  if (!provider || !apiKey || form.savingApiKey) return;
  form.savingApiKey = true;
  form.modelError = "";
  rerender();
  try {
    await invoke("agent_save_api_key", { provider, apiKey });
    await refreshModels();
    form.apiKeyInput = "";
  } catch (error) {
    form.modelError = errorText(error);
  }
  form.savingApiKey = false;
  rerender();
}

export function bindModelFields(): void {
  on("change", "#agent-own-key", switchKeyMode);
  on("change", "#agent-provider-select", ({ value }: HTMLSelectElement) => pick(defaultEntryOf(value)));
  on("change", "#agent-model-select", ({ value }: HTMLSelectElement) =>
    pick(findEntry(selectedEntry()!.provider, value)),
  );
  on("input", "#agent-header-key-input", ({ value }: HTMLInputElement) => {
    form.apiKeyInput = value;
    form.modelError = "";
  });
  onSubmit("#agent-key-form", saveApiKey);
}

// The row of platform logos under the text box, which unfolds into check boxes.
import { focus, on } from "../dom/events";
import { html, type Html } from "../dom/html";
import { icon } from "../dom/icons";
import { rerender } from "../dom/redraw";
import { shownTask } from "../tasks/store";
import { translate } from "../text/language";
import { platformIcon, platformLabel } from "./platforms";
import { chooseSources, picker, PLATFORM_IDS, sourcesOf, toggledSources } from "./sources";

function renderOption(id: string, sources: readonly string[], disabled: boolean): Html {
  const checked = sources.includes(id);
  return html`<label class="composer__source t-small">
    <input type="checkbox" data-composer-site="${id}" ${checked && "checked"}
      ${(disabled || (checked && sources.length === 1)) && "disabled"}>
    ${platformIcon(id)}<span>${platformLabel(id)}</span>
  </label>`;
}

export function renderSourcePicker(sources: readonly string[], { disabled = false } = {}): Html {
  const labels = sources.map(platformLabel).join(", ");
  const heading = translate("platform.select");
  return html`<div class="composer__sources">
    <button id="composer-sources-toggle" class="composer__sources-toggle t-small" type="button"
      aria-expanded="${String(picker.sourcesExpanded)}" aria-controls="composer-source-options"
      aria-label="${heading}: ${labels}" title="${labels}">
      <span class="composer__selected-icons">${sources.map(platformIcon)}</span>
      ${icon("down", "composer__sources-chevron")}
    </button>
    <fieldset id="composer-source-options" class="composer__source-options" ${!picker.sourcesExpanded && "hidden"}>
      <legend class="t-small subtle">${heading}</legend>
      ${PLATFORM_IDS.map((id) => renderOption(id, sources, disabled))}
    </fieldset>
  </div>`;
}

function setExpanded(expanded: boolean): void {
  picker.sourcesExpanded = expanded;
  rerender();
  focus("#composer-sources-toggle");
}

function toggleSource(id: string): void {
  const firstChoice = !picker.chosenSources;
  chooseSources(shownTask(), toggledSources(sourcesOf(shownTask()), id));
  if (firstChoice) return setExpanded(false);
  rerender();
  // The picker moves when the choice adds or removes the connect overlay.
  focus(`[data-composer-site="${id}"]`);
}

export function bindSourcePicker(): void {
  on("click", "#composer-sources-toggle", () => setExpanded(!picker.sourcesExpanded));
  on("keydown", ".composer__sources", (_picker, { key }) => key === "Escape" && setExpanded(false));
  on("change", "[data-composer-site]", (box) => toggleSource(box.dataset.composerSite!));
}

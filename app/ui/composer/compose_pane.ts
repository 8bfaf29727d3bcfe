// The page on which a new task is written.
import { classes, html, type Html } from "../dom/html";
import { translate } from "../text/language";
import { isBlockedByBrowser, renderComposer } from "./composer";
import { renderConnectOverlay } from "./connect_overlay";
import { renderSourcePicker } from "./source_picker";
import { sourcesOf } from "./sources";

/** Under the mask the picker stands outside the composer, so that sources without a browser can still be chosen. */
export function renderComposePane(): Html {
  const masked = isBlockedByBrowser();
  return html`<div class="compose-pane">
    <div class="new-task-compose">
      <div class="new-task-copy">
        <h2 class="t-h2">${translate("task.hero")}</h2>
        <p class="t-small subtle">${translate("task.lede")}</p>
      </div>
      ${masked && renderSourcePicker(sourcesOf(undefined))}
      <div class="${classes("compose-form-stack", masked && "is-masked")}">
        <div class="compose-form-inner" aria-hidden="${String(masked)}">${renderComposer({ withPicker: !masked })}</div>
        ${masked && renderConnectOverlay()}
      </div>
    </div>
  </div>`;
}

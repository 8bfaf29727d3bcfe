// A workbook's sheets as tabs, from the cell texts that the native side has read.
import { focus, on } from "../dom/events";
import { classes, html, type Html } from "../dom/html";
import { rerender } from "../dom/redraw";
import { object, parseJson } from "../native/readers";
import { translate } from "../text/language";
import { shownPreview } from "./preview";
import { renderPreviewTable, type Rows } from "./tables";

interface Sheet {
  name: string;
  rows: Rows;
  truncated: boolean;
}

interface Workbook {
  sheets: Sheet[];
  sheet_count: number;
  truncated: boolean;
}

const PANEL_ID = "artifact-preview-sheet-panel";
const TAB = "[data-artifact-preview-sheet]";

function tabId(index: number): string {
  return `artifact-preview-sheet-tab-${index}`;
}

function isListOf(value: unknown, isItem: (item: unknown) => boolean): boolean {
  return Array.isArray(value) && value.every(isItem);
}

function isSheet(value: unknown): boolean {
  const { name, rows, truncated } = object(value) ?? {};
  const isRow = (row: unknown) => isListOf(row, (cell) => typeof cell === "string");
  return typeof name === "string" && typeof truncated === "boolean" && isListOf(rows, isRow);
}

function isWorkbook(value: unknown): value is Workbook {
  const { sheets, sheet_count: count, truncated } = object(value) ?? {};
  const isCount = Number.isSafeInteger(count) && Number(count) >= 0;
  return isCount && typeof truncated === "boolean" && isListOf(sheets, isSheet);
}

function renderTab({ name }: Sheet, index: number, active: boolean): Html {
  return html`<button id="${tabId(index)}" class="${classes("artifact-preview__workbook-tab", active && "is-active")}"
    type="button" role="tab" data-artifact-preview-sheet="${index}" aria-selected="${String(active)}"
    aria-controls="${PANEL_ID}" tabindex="${active ? 0 : -1}">${name}</button>`;
}

/** Nothing when `json` is not the preview of a workbook. */
export function renderWorkbook(json: string, sheetIndex: number): Html | undefined {
  const workbook = parseJson(json);
  if (!isWorkbook(workbook)) return undefined;
  const { sheets, sheet_count: total, truncated } = workbook;
  const active = Math.min(sheetIndex, sheets.length - 1);
  const sheet = sheets[active];
  if (!sheet) return html`<div class="artifact-preview__state">${translate("artifact.previewWorkbookEmpty")}</div>`;

  const limit = translate("artifact.previewWorkbookLimit", { shown: sheets.length, total });
  return html`<div class="artifact-preview__workbook">
    <div class="artifact-preview__workbook-tabs" role="tablist"
      aria-label="${translate("artifact.previewWorkbookSheets")}">
      ${sheets.map((each, index) => renderTab(each, index, index === active))}
    </div>
    <section id="${PANEL_ID}" class="artifact-preview__workbook-sheet" role="tabpanel" data-key="${active}"
      aria-labelledby="${tabId(active)}">
      ${renderPreviewTable(sheet.rows, sheet.truncated && translate("artifact.previewWorksheetLimit"))}
    </section>
    ${truncated && html`<p class="artifact-preview__workbook-limit">${limit}</p>`}
  </div>`;
}

function selectSheet(index: number): void {
  const preview = shownPreview();
  if (!preview || preview.sheetIndex === index) return;
  preview.sheetIndex = index;
  rerender();
  focus(`#${tabId(index)}`);
}

export function bindWorkbookTabs(): void {
  on("click", TAB, (tab) => selectSheet(Number(tab.dataset.artifactPreviewSheet)));
  on("keydown", TAB, (tab, event) => {
    const index = Number(tab.dataset.artifactPreviewSheet);
    const count = tab.parentElement!.childElementCount;
    const target = { ArrowLeft: index + count - 1, ArrowRight: index + 1, Home: 0, End: count - 1 }[event.key];
    if (target === undefined) return;
    event.preventDefault();
    selectSheet(target % count);
  });
}

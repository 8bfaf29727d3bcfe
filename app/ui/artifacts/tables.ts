// Rows of text as a table, and CSV as such rows.
import Papa from "papaparse";
import { html, type Html } from "../dom/html";
import { translate } from "../text/language";

const MAX_CHARS = 131_072;
const MAX_ROWS = 500;
const MAX_COLUMNS = 80;
const MAX_CELL_CHARS = 8_192;

export type Rows = readonly (readonly string[])[];

export function parseDelimited(text: string, delimiter: string): { rows: Rows; truncated: boolean } {
  // The line break that ends the last row begins no other.
  const beginning = text.slice(0, MAX_CHARS).replace(/(?:\r\n|\n|\r)$/, "");
  const { data } = Papa.parse<string[]>(beginning, { delimiter, preview: MAX_ROWS + 1 });
  const isLong = (cell: string) => cell.length > MAX_CELL_CHARS;
  const shorten = (cell: string) => (isLong(cell) ? `${cell.slice(0, MAX_CELL_CHARS)}…` : cell);
  return {
    rows: data.slice(0, MAX_ROWS).map((row) => row.slice(0, MAX_COLUMNS).map(shorten)),
    truncated:
      text.length > MAX_CHARS ||
      data.length > MAX_ROWS ||
      data.some((row) => row.length > MAX_COLUMNS || row.some(isLong)),
  };
}

/** The first row is the heading. */
export function renderPreviewTable(rows: Rows, note: string | false): Html {
  const columns = Math.min(MAX_COLUMNS, Math.max(0, ...rows.map((row) => row.length)));
  const renderRow = (row: readonly string[], index: number) => {
    const renderCell = (text?: string) => (index === 0 ? html`<th scope="col">${text}</th>` : html`<td>${text}</td>`);
    return html`<tr>
      <th class="artifact-preview__row-number" scope="row">${index + 1}</th>
      ${Array.from({ length: columns }, (_, column) => renderCell(row[column]))}
    </tr>`;
  };
  return html`<div class="artifact-preview__sheet">
    <table><tbody>${rows.map(renderRow)}</tbody></table>
    ${note && html`<p class="artifact-preview__limit">${note}</p>`}
  </div>`;
}

export function renderDelimited(text: string, delimiter: string): Html {
  const { rows, truncated } = parseDelimited(text, delimiter);
  const note = translate("artifact.previewTableLimit", { rows: MAX_ROWS, columns: MAX_COLUMNS });
  return renderPreviewTable(rows, truncated && note);
}

// The panel beside the conversation that shows the previewed artifact.
import { on } from "../dom/events";
import { html, type Html, lazyPart, NOTHING } from "../dom/html";
import { icon } from "../dom/icons";
import { renderRestrictedMarkdown } from "../markdown/markdown";
import type { PreviewKind } from "../native/records";
import { currentLanguage, translate } from "../text/language";
import { extensionOf, formatFileSize } from "./file_labels";
import { reindentJson } from "./json_layout";
import { renderArtifactMenu } from "./menu";
import { bindPanelResizing, panelWidth, renderResizeHandle } from "./panel_width";
import { CLOSE_BUTTON, closePreview, type Preview, shownPreview } from "./preview";
import { renderDelimited } from "./tables";
import { bindWorkbookTabs, renderWorkbook } from "./workbook";

const VIEWS: Record<PreviewKind, (preview: Preview) => Html | undefined> = {
  markdown: ({ text }) =>
    html`<article class="artifact-preview__markdown result-md">${renderRestrictedMarkdown(text)}</article>`,
  csv: ({ text, artifact }) => renderDelimited(text, artifact.kind === "TSV" ? "\t" : ","),
  // HTML drops a line break at the start of <pre>, so the file's own would be lost without this one.
  text: ({ text, artifact }) => {
    const shown = extensionOf(artifact.name) === "json" ? reindentJson(text) : text;
    return html`<pre class="artifact-preview__text">${"\n"}${shown}</pre>`;
  },
  spreadsheet: ({ text, sheetIndex }) => renderWorkbook(text, sheetIndex),
  pdf: ({ blobUrl }) =>
    html`<object class="artifact-preview__pdf" type="application/pdf" data="${blobUrl}">
      <div class="artifact-preview__state">${translate("artifact.previewPdfUnavailable")}</div>
    </object>`,
  image: ({ blobUrl, artifact }) =>
    html`<div class="artifact-preview__image-wrap">
      <img class="artifact-preview__image" src="${blobUrl}" alt="${artifact.name}">
    </div>`,
};

function renderFailure(error?: string): Html {
  return html`<div class="artifact-preview__state artifact-preview__state--error">
    ${translate("artifact.previewFailed")}${error && html`<small>${error}</small>`}
  </div>`;
}

function renderContent(preview: Preview): Html {
  if (preview.status === "error") return renderFailure(preview.error);
  if (preview.status === "ready") return VIEWS[preview.artifact.preview_kind!](preview) ?? renderFailure();
  return html`<div class="artifact-preview__state">
    <i class="artifact-preview__spinner"></i>${translate("artifact.previewLoading")}
  </div>`;
}

function renderHead({ task, artifact }: Preview): Html {
  const close = translate("artifact.previewClose");
  return html`<header class="artifact-preview__head">
    <div class="artifact-preview__identity">
      <span class="artifact-preview__name" title="${artifact.name}">${artifact.name}</span>
      <span class="artifact-preview__meta">${formatFileSize(artifact.size_bytes)}</span>
    </div>
    <div class="artifact-preview__actions">
      ${renderArtifactMenu(task, artifact, "preview")}
      <button class="artifact-preview__action" type="button" data-artifact-preview-close title="${close}"
        aria-label="${close}">${icon("close")}</button>
    </div>
  </header>`;
}

export function renderArtifactPreview(): Html {
  const preview = shownPreview();
  if (!preview) return NOTHING;
  const { artifact, status, sheetIndex } = preview;
  const drawBody = () => html`<div class="artifact-preview__body">${renderContent(preview)}</div>`;
  return html`<aside class="artifact-preview" data-key="${artifact.path}"
    style="--artifact-preview-width:${panelWidth()}px"
    aria-label="${translate("artifact.previewPanelAria", { name: artifact.name })}">
    ${renderResizeHandle()}
    ${renderHead(preview)}
    ${lazyPart("body", [preview, status, sheetIndex, currentLanguage()], drawBody)}
  </aside>`;
}

export function bindArtifactPreview(): void {
  on("click", CLOSE_BUTTON, closePreview);
  bindPanelResizing();
  bindWorkbookTabs();
}

// The width of the preview panel, and the handle that changes it.
import { find, on } from "../dom/events";
import { classes, html, type Html } from "../dom/html";
import { rerender } from "../dom/redraw";
import { readStored, store } from "../dom/storage";
import { translate } from "../text/language";

const STORAGE_KEY = "vemra.artifact-preview-width.v1";
const HANDLE = "[data-artifact-preview-resize]";
const DEFAULT_WIDTH = 560;
const MIN_WIDTH = 320;
const MAX_WIDTH = 1200;
const KEY_STEP = 32;
/** In a workspace up to this wide the panel covers the conversation, and otherwise leaves it some room. */
const NARROW_WORKSPACE = 760;
const CONVERSATION_WIDTH = 360;

export function initialWidth(stored: string | undefined): number {
  const width = Number(stored);
  return Number.isFinite(width) && width >= MIN_WIDTH ? Math.min(width, MAX_WIDTH) : DEFAULT_WIDTH;
}

export function widthBounds(workspace: number): { min: number; max: number } {
  const max = Math.min(workspace <= NARROW_WORKSPACE ? workspace : workspace - CONVERSATION_WIDTH, MAX_WIDTH);
  return { min: Math.min(MIN_WIDTH, max), max };
}

/** What the user chose, which comes back when a window that was too small for it grows again. */
let chosenWidth = initialWidth(readStored(STORAGE_KEY));
let bounds = widthBounds(Infinity);
let drag: { pointerId: number; startX: number; startWidth: number } | undefined;
let watched: { workspace: HTMLElement; observer: ResizeObserver } | undefined;

function withinBounds(width: number): number {
  return Math.round(Math.min(Math.max(width, bounds.min), bounds.max));
}

export function panelWidth(): number {
  return withinBounds(chosenWidth);
}

export function renderResizeHandle(): Html {
  return html`<div class="${classes("artifact-preview__resize", drag && "is-resizing")}" data-artifact-preview-resize
    role="separator" tabindex="0" aria-orientation="vertical" aria-label="${translate("artifact.previewResize")}"
    aria-valuemin="${bounds.min}" aria-valuemax="${bounds.max}" aria-valuenow="${panelWidth()}"></div>`;
}

/** Follows the workspace's size exactly while the panel is on the page. */
export function syncPanelBounds(): void {
  const workspace = find(".artifact-preview")?.parentElement ?? undefined;
  if (workspace === watched?.workspace) return;
  watched?.observer.disconnect();
  watched = workspace && {
    workspace,
    observer: new ResizeObserver(() => {
      bounds = widthBounds(workspace.clientWidth);
      rerender();
    }),
  };
  watched?.observer.observe(watched.workspace);
}

function resize(width: number): void {
  chosenWidth = withinBounds(width);
  rerender();
}

function endDrag(_handle: HTMLElement, { pointerId }: PointerEvent): void {
  if (drag?.pointerId !== pointerId) return;
  drag = undefined;
  store(STORAGE_KEY, String(chosenWidth));
  rerender();
}

export function bindPanelResizing(): void {
  on("pointerdown", HANDLE, (handle, event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    handle.setPointerCapture(event.pointerId);
    drag = { pointerId: event.pointerId, startX: event.clientX, startWidth: handle.parentElement!.offsetWidth };
    rerender();
  });
  on("pointermove", HANDLE, (_handle, { pointerId, clientX }) => {
    if (drag?.pointerId === pointerId) resize(drag.startWidth + drag.startX - clientX);
  });
  on("pointerup", HANDLE, endDrag);
  on("pointercancel", HANDLE, endDrag);
  on("keydown", HANDLE, (_handle, event) => {
    const now = panelWidth();
    const width = { ArrowLeft: now + KEY_STEP, ArrowRight: now - KEY_STEP, Home: bounds.min, End: bounds.max }[
      event.key
    ];
    if (width === undefined) return;
    event.preventDefault();
    resize(width);
    store(STORAGE_KEY, String(chosenWidth));
  });
}

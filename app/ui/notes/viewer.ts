// The one lightbox in which any post opens.
import { on, onEscape } from "../dom/events";
import { classes, html, type Html } from "../dom/html";
import { icon } from "../dom/icons";
import { createElement, patchChildren } from "../dom/patch";
import { fillPodcastViewer } from "../previews/podcast";
import { translate } from "../text/language";
import type { TextKey } from "../text/table";
import { renderArticleView } from "./article_view";
import { closeCitationPopover } from "./hover";
import { renderPostView } from "./post_view";
import { isArticle, mediaOf, type NoteData } from "./record";
import { findNote, registryRevision } from "./registry";
import { pauseVideos, playVideo, releaseDetachedVideos } from "./video_source";

interface Viewer {
  root: HTMLElement;
  noteId: string;
  /** The record last drawn. A link's record leaves the registry when the task's archive arrives with its post. */
  note: NoteData;
  /** The position of the picture in the gallery's frame. */
  shown: number;
  drawnRevision: number;
  /** Gets the focus back. */
  opener: HTMLElement;
}

let viewer: Viewer | undefined;

function externalLabel({ site }: NoteData): TextKey {
  if (site === "github") return "github.open";
  return site === "podcast" ? "podcast.openDorovaz" : "note.openExternal";
}

function renderCorner(note: NoteData): Html {
  const label = translate(note.url ? externalLabel(note) : "note.close");
  return html`<button class="note-viewer-corner" type="button" title="${label}" aria-label="${label}"
    ${note.url ? html`data-note-external="${note.url}"` : "data-note-close"}>${icon(note.url ? "external" : "close")}</button>`;
}

function renderViewer(note: NoteData, shown: number): Html {
  const article = isArticle(note);
  return html`<div class="note-viewer-backdrop" data-note-close>
    <div class="${classes("note-viewer-panel", article && "note-viewer-panel--article")}" role="dialog" aria-modal="true"
      aria-label="${note.title || translate(article ? "note.article" : "note.post")}" tabindex="-1">
      ${renderCorner(note)}
      ${article ? renderArticleView(note) : renderPostView(note, shown)}
    </div>
  </div>`;
}

function shownNote(open: Viewer): NoteData {
  return findNote(open.noteId) ?? open.note;
}

/** Shows what has arrived since the viewer opened: a downloaded picture, a preview, a section of a podcast. */
export function refreshOpenViewer(): void {
  if (!viewer || viewer.drawnRevision === registryRevision()) return;
  showMedia(viewer, shownNote(viewer), viewer.shown);
}

function showMedia(open: Viewer, note: NoteData, index: number): void {
  const playing = open.root.querySelector(".note-gallery__frame:not([hidden]) video");
  open.note = note;
  open.shown = Math.min(Math.max(index, 0), mediaOf(note).length - 1);
  open.drawnRevision = registryRevision();
  patchChildren(open.root, renderViewer(note, open.shown));
  const video = open.root.querySelector<HTMLVideoElement>(".note-gallery__frame:not([hidden]) video");
  if (video === playing) return;
  pauseVideos();
  if (video) playVideo(video);
}

function closeNoteViewer(): void {
  viewer?.root.remove();
  viewer?.opener.focus({ preventScroll: true });
  viewer = undefined;
  releaseDetachedVideos();
}

function openNoteViewer(opener: HTMLElement): void {
  const note = findNote(opener.dataset.noteOpen);
  if (!note) return;
  closeNoteViewer();
  closeCitationPopover();
  pauseVideos();
  if (note.site === "podcast") fillPodcastViewer(note);
  const root = createElement(html`<div class="note-viewer note-viewer--lightbox"></div>`);
  viewer = { root, noteId: note.note_id, note, shown: 0, drawnRevision: 0, opener };
  document.body.append(root);
  showMedia(viewer, note, 0);
  root.querySelector<HTMLElement>(".note-viewer-panel")!.focus();
}

export function bindViewer(): void {
  on("click", "[data-note-open]", openNoteViewer);
  on("click", "button[data-note-close]", closeNoteViewer);
  on("click", ".note-viewer-backdrop", (backdrop, { target }) => target === backdrop && closeNoteViewer());
  on("click", "[data-gallery-show]", (button) => {
    if (viewer) showMedia(viewer, shownNote(viewer), Number(button.dataset.galleryShow));
  });
  onEscape(closeNoteViewer);
}

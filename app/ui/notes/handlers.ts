// Everything that can be done to a post on the page.
import { on } from "../dom/events";
import { html } from "../dom/html";
import { createElement } from "../dom/patch";
import { bindPodcastSections } from "../previews/podcast";
import { translate } from "../text/language";
import { renderCover } from "./cards";
import { bindHover, refreshCitationPopover } from "./hover";
import { bindInlinePlayers } from "./inline_player";
import { mediaOf } from "./record";
import { findNote } from "./registry";
import { pauseVideos, releaseDetachedVideos } from "./video_source";
import { bindViewer, refreshOpenViewer } from "./viewer";

/** Goes round at the ends. Only the picture and its number change, so the button keeps the focus. */
function stepCover(button: HTMLElement): void {
  const cover = button.closest<HTMLElement>("[data-note-cover]")!;
  const note = findNote(cover.dataset.noteCover);
  if (!note) return;
  const count = mediaOf(note).length;
  const index = (Number(cover.dataset.idx) + Number(button.dataset.noteNav) + count) % count;
  const stepped = createElement(renderCover(note, index));
  cover.dataset.idx = String(index);
  for (const part of [".note-media", ".note-card__idx"])
    cover.querySelector(part)!.replaceWith(stepped.querySelector(part)!);
  releaseDetachedVideos();
}

function bindFailedImages(): void {
  on("error", "img.note-media__img", (image) => {
    const notice = html`<span class="note-media__unavailable t-small">${translate("note.imageUnavailable")}</span>`;
    image.replaceWith(createElement(notice));
  });
  on("error", ".note-author__avatar img, .note-article-image img, .github-card__image", (image) => image.remove());
}

export function installNoteHandlers(): void {
  bindViewer();
  bindHover();
  bindInlinePlayers();
  bindPodcastSections();
  bindFailedImages();
  on("click", "[data-note-nav]", stepCover);
  // A video that was paused before its play event arrived, like a card's preview when the viewer opens over it, has not
  // started, and must not stop the video that has.
  on("play", ".note-media video", (video: HTMLVideoElement) => video.paused || pauseVideos(video));
  on("keydown", "[role=button]", (element, event) => {
    if (event.target !== element || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    element.click();
  });
}

/** Brings what stands outside the page's own markup up to date after a render. */
export function syncNoteViews(): void {
  refreshOpenViewer();
  refreshCitationPopover();
  releaseDetachedVideos();
}

// What the pointer brings up: the card of a citation, and the silent preview of a video.
import { on } from "../dom/events";
import { html } from "../dom/html";
import { createElement, patchChildren } from "../dom/patch";
import { renderNoteCard } from "./cards";
import { playableUrl } from "./media";
import { mediaOf } from "./record";
import { findNote } from "./registry";
import { playVideo, releaseDetachedVideos } from "./video_source";

/** The room that a popover needs above its pill, and from its centre to the window's side. */
const ROOM_ABOVE_PX = 380;
const ROOM_BESIDE_PX = 112;
const GAP_PX = 8;

let citation: { pill: HTMLElement; popover: HTMLElement } | undefined;

async function startPreview(card: HTMLElement): Promise<void> {
  const note = findNote(card.dataset.noteOpen);
  const file = note && playableUrl(note, mediaOf(note)[0]);
  const box = card.querySelector(".note-media__inner");
  if (!file || !box || box.querySelector("video")) return;
  const preview = createElement<HTMLVideoElement>(
    html`<video class="note-media__preview" loop playsinline data-file="${file}"></video>`,
  );
  preview.muted = true;
  box.append(preview);
  if (!(await playVideo(preview))) preview.remove();
}

export function stopPreview(card: Element): void {
  card.querySelector(".note-media__preview")?.remove();
  releaseDetachedVideos();
}

export function closeCitationPopover(): void {
  citation?.popover.remove();
  citation = undefined;
  releaseDetachedVideos();
}

function place(popover: HTMLElement, pill: DOMRect): void {
  const above = pill.top > ROOM_ABOVE_PX;
  const centre = Math.min(Math.max(pill.left + pill.width / 2, ROOM_BESIDE_PX), innerWidth - ROOM_BESIDE_PX);
  popover.style.left = `${centre}px`;
  popover.style.top = `${above ? pill.top - GAP_PX : pill.bottom + GAP_PX}px`;
  popover.style.transform = above ? "translate(-50%, -100%)" : "translateX(-50%)";
}

/** It stands on the body, where the thread cannot clip it. */
function openCitationPopover(pill: HTMLElement): void {
  const note = findNote(pill.dataset.noteCite);
  if (!note || citation?.pill === pill) return;
  closeCitationPopover();
  const popover = createElement(html`<div class="note-cite-pop">${renderNoteCard(note)}</div>`);
  place(popover, pill.getBoundingClientRect());
  document.body.append(popover);
  citation = { pill, popover };
  startPreview(popover.firstElementChild as HTMLElement);
}

/** After a render: the pill may be gone, or the preview of the link that it stands for may have arrived. */
export function refreshCitationPopover(): void {
  if (!citation) return;
  const note = findNote(citation.pill.dataset.noteCite);
  if (!note || !citation.pill.isConnected) closeCitationPopover();
  else if (note.site === "github") patchChildren(citation.popover, renderNoteCard(note));
}

function onLeave(selector: string, handle: (element: HTMLElement) => void): void {
  on("mouseout", selector, (element, { relatedTarget }) => element.contains(relatedTarget as Node) || handle(element));
}

export function bindHover(): void {
  on("mouseover", ".note-cite-wrap", openCitationPopover);
  onLeave(".note-cite-wrap", closeCitationPopover);
  on("scroll", ".thread", closeCitationPopover);
  on("mouseover", ".social-materials__cards .note-card", startPreview);
  onLeave(".social-materials__cards .note-card", stopPreview);
}

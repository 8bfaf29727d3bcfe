// Where to click to open and close a note, and whether one is open.
import { $, $$, isVisible } from "../../common/dom";
import { elementCenter, hasSize } from "../../common/geometry";
import { extractNoteIdFromUrl } from "../addresses";
import { loginWallVisible } from "../login";
import { CARD_SELECTOR } from "../search/cards";
import { getNoteOverlay } from "./root";

const NOTE_LINK_SELECTOR = 'a[href*="/explore/"], a[href*="/search_result/"], a[href*="/discovery/"]';
const DETAIL_SELECTOR = "#noteContainer, .note-scroller, .note-content";
const CLOSE_SELECTORS = [
  ".close-circle",
  ".note-detail-mask .close",
  ".note-overlay .close",
  ".note-modal .close",
  ".reds-note-detail .close",
  ".close-button",
  ".close-btn",
  ".note-close",
  "button.close",
  ".icon-close",
  '[aria-label="关闭"]',
  'button[aria-label*="close" i]',
  ".note-detail-mask svg",
];

interface CardLocator {
  note_id?: string;
  index?: number;
}

function findCardElement({ note_id = "", index = -1 }: CardLocator): HTMLElement | undefined {
  const cards = $$(CARD_SELECTOR);
  const id = note_id.trim();
  const hasId = (card: HTMLElement) =>
    card.dataset.noteId === id || $<HTMLAnchorElement>(NOTE_LINK_SELECTOR, card)?.href.includes(id);
  return (id ? cards.find(hasId) : undefined) ?? cards[index];
}

/** Aims at the cover, whose handler opens the note in place. The card's link lacks the token and leads nowhere. */
export function clickCard(locator: CardLocator = {}) {
  const card = findCardElement(locator);
  if (!card) return { ok: false, error: "card_not_found" };
  card.scrollIntoView({ block: "center", inline: "center" });
  const element = [$(".cover, .cover-ld, .note-cover, img", card), card].find((part) => part && hasSize(part));
  if (!element) return { ok: false, error: "card_zero_sized" };
  const target = element === card ? "card" : "cover";
  return { ok: true, target, ...elementCenter(element), note_id: card.dataset.noteId ?? "" };
}

export function closeNote() {
  for (const selector of CLOSE_SELECTORS) {
    const control = $(selector);
    if (control && hasSize(control)) return { ok: true, selector, ...elementCenter(control) };
  }
  return { ok: false, error: "close_button_not_found" };
}

/** The address is no proof: the site changes it while the feed is still all there is to read. */
export function noteOpen() {
  const overlay = getNoteOverlay();
  const root = overlay ?? $("#noteContainer");
  return {
    ok: true,
    url: location.href,
    on_detail_route: extractNoteIdFromUrl() !== "",
    has_modal: overlay !== null,
    detail_ready:
      isVisible(root) && (root.matches(DETAIL_SELECTOR) || $(`${DETAIL_SELECTOR}, .author-container`, root) !== null),
    login_required: loginWallVisible(),
  };
}

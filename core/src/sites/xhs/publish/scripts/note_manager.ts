import { $, $$, isDisabled, text, visibleElements } from "../../../../../site_skills/common/dom";
import { scrollHeadroom } from "../../../../../site_skills/common/geometry";
import { captured, guarded } from "../../../../../site_skills/common/values";
import { EXCERPT_LENGTH, imageSource, pageText } from "./page";

const ID_ATTRIBUTES = ["data-note-id", "data-noteid", "data-item-id", "data-target-id"];
const TITLE_SELECTOR = ".note-card__title";

type PacedStep = (step: () => unknown) => Promise<unknown>;

function idCandidates(node: Element): unknown[] {
  return [
    guarded(() => JSON.parse(node.getAttribute("data-impression")!).noteTarget.value.noteId, ""),
    ...ID_ATTRIBUTES.map((name) => node.getAttribute(name)),
    captured(node.getAttribute("href") ?? "", /\/(?:explore|discovery\/item)\/([0-9a-f]{24})(?:[/?#]|$)/i),
  ];
}

function noteId(card: Element): string {
  const candidates = [card, ...$$("*", card)].flatMap(idCandidates).map(String);
  return candidates.find((id) => /^[0-9a-f]{24}$/i.test(id))?.toLowerCase() ?? "";
}

/** Not from the title, which may itself look like a time. */
function publicationTime(card: Element): string {
  const times = $$("*", card)
    .filter((node) => node.childElementCount === 0 && !node.closest(TITLE_SELECTOR))
    .map((node) => (node.getAttribute("datetime") || node.textContent || "").trim());
  return times.find((time) => /^\d{4}-\d{2}-\d{2}\s+\d{2}:\d{2}$/.test(time)) ?? "";
}

const readCard = (card: Element) => ({
  note_id: noteId(card),
  title: text($(TITLE_SELECTOR, card)),
  published_at: publicationTime(card),
  cover_src: imageSource($<HTMLImageElement>("img", card)),
});

function scrollRoot(card: Element | undefined): Element {
  for (let node = card?.parentElement; node; node = node.parentElement) {
    if (scrollHeadroom(node) > 8 && /auto|scroll/.test(getComputedStyle(node).overflowY)) return node;
  }
  return document.scrollingElement ?? document.documentElement;
}

function nextPageControl(): HTMLElement | undefined {
  const control = visibleElements('button, [role="button"]').find(
    (button) => text(button) === "下一页" || /next|下一页/i.test(button.getAttribute("aria-label") ?? ""),
  );
  return control && !isDisabled(control) ? control : undefined;
}

/** Reads the cards, and then moves on: down the list, or from its end to the top and to the next page. */
export async function scanNoteManager(paced: PacedStep) {
  const page = pageText();
  const elements = $$(".note-card");
  const cards = elements.map(readCard);
  const total = captured(page, /(?:^|\s)全部\s*(\d+)(?:\s|$)/);

  const root = scrollRoot(elements[0]);
  const at_end = root.scrollTop >= scrollHeadroom(root) - 4;
  await paced(() => (root.scrollTop = at_end ? 0 : root.scrollTop + Math.max(240, 0.8 * root.clientHeight)));
  const next = at_end ? nextPageControl() : undefined;
  if (next) await paced(() => next.click());

  return {
    url: location.href,
    cards,
    loaded_card_count: cards.length,
    total_count: total ? Number(total) : null,
    at_end,
    next_clicked: next !== undefined,
    body_excerpt: page.slice(0, EXCERPT_LENGTH),
  };
}

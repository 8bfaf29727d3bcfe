// The cards of search results, profiles and albums.
import { $, $$, text } from "../../common/dom";
import { isScrollable } from "../../common/geometry";
import { absUrl, guarded, type PageData } from "../../common/values";
import { cleanImageUrl, extractNoteIdFromUrl, noteUrl, profileIdFromUrl, profileUrl } from "../addresses";
import { stateAt, valueAt } from "../site_state";

export const CARD_SELECTOR = "section.note-item, [data-note-id], .feeds-page .note-item";

const AUTHOR_LINK_SELECTOR = '.author-wrapper a[href*="/user/profile/"], a.author[href*="/user/profile/"]';
const VIDEO_MARK_SELECTOR = 'video, .play-icon, .video-icon, svg[class*="video"], .duration';

export type Card = ReturnType<typeof cardFromElement>;

function firstText(record: PageData, ...keys: string[]): string {
  const values = keys.map((key) => String(valueAt(record, key) ?? ""));
  return values.find(Boolean) ?? "";
}

/** A search keeps a note's id and token around its card, where an album keeps them in it. */
export function cardFromState(item: PageData, position: number, source: "pc_search" | "pc_board"): Card {
  const card = source === "pc_board" ? item : valueAt(item, "noteCard") || valueAt(item, "note_card");
  const noteId = firstText(item, "noteId", "id") || firstText(card, "id", "noteId");
  const token = firstText(item, "xsecToken", "xsec_token");
  const user = valueAt(card, "user");
  const type = firstText(card, "type");
  return {
    note_id: noteId,
    title: firstText(card, "displayTitle", "title"),
    author: firstText(user, "nickname", "nickName"),
    author_id: firstText(user, "userId", "userid", "id"),
    author_url: profileUrl(firstText(user, "userId", "userid")),
    likes: firstText(valueAt(card, "interactInfo"), "likedCount", "likes"),
    cover_url: cleanImageUrl(firstText(valueAt(card, "cover"), "urlDefault", "urlPre", "url")),
    type: type === "normal" ? "image" : type,
    position,
    xsec_token: token,
    link: noteUrl(noteId, token, source),
  };
}

/** On a profile only the links that are shaped like a profile's address carry it. */
function tokenOf(element: Element, noteId: string): string {
  const tokenIn = (link: HTMLAnchorElement) =>
    link.pathname.includes(noteId) ? new URLSearchParams(link.search).get("xsec_token") : null;
  return (
    $$<HTMLAnchorElement>("a[href]", element)
      .map((link) => guarded(() => tokenIn(link), null))
      .find(Boolean) ?? ""
  );
}

function cardFromElement(element: HTMLElement, position: number) {
  const link =
    $('a[href*="/explore/"], a[href*="/search_result/"]', element) ?? element.closest("a") ?? $("a", element);
  const bareLink = absUrl(link?.getAttribute("href"));
  const noteId = element.dataset.noteId || extractNoteIdFromUrl(bareLink);
  const token = tokenOf(element, noteId);
  const authorUrl = absUrl($(AUTHOR_LINK_SELECTOR, element)?.getAttribute("href"));
  return {
    note_id: noteId,
    title: text($(".title, .note-title, a.title span", element)),
    author: text($(".author-wrapper .name, .author .name, .nick-name", element)),
    author_id: profileIdFromUrl(authorUrl),
    author_url: authorUrl,
    likes: text($(".like-wrapper .count, .engagement .like .count, .count", element)),
    cover_url: $<HTMLImageElement>(".cover img, .note-cover img, img", element)?.src ?? "",
    type: ($(VIDEO_MARK_SELECTOR, element) ? "video" : "image") as string,
    position,
    xsec_token: token,
    link: noteId && token ? noteUrl(noteId, token, "pc_user") : bareLink,
  };
}

function cardsFromSearchState(): Card[] {
  const feeds = stateAt("search", "feeds");
  const isNote = (item: PageData) => valueAt(item, "noteCard") || valueAt(item, "note_card");
  if (!Array.isArray(feeds)) return [];
  return feeds.flatMap((item, position) => (isNote(item) ? [cardFromState(item, position, "pc_search")] : []));
}

export function searchCards(): Card[] {
  const fromState = cardsFromSearchState();
  if (fromState.length > 0) return fromState;
  return $$(CARD_SELECTOR)
    .map(cardFromElement)
    .filter((card) => card.note_id || card.title || card.link);
}

/** Beside the AI summary, the feed scrolls in a column of its own and the window stays still. */
function findScrollableFeedContainer(): HTMLElement | null {
  let element =
    $$(`${CARD_SELECTOR}, .ai-feeds-page .note-item`).at(-1) ?? $(".feeds-container, .feeds-wrapper, .ai-feeds-page");
  for (; element && element !== document.body; element = element.parentElement) {
    if (isScrollable(element)) return element;
  }
  return null;
}

export function scrollFeed({ nudge_up = false } = {}) {
  const container = findScrollableFeedContainer();
  const target = container ?? document.scrollingElement ?? document.documentElement;
  const { scrollTop: before, scrollHeight } = target;
  const viewHeight = container?.clientHeight ?? innerHeight;
  const top = nudge_up ? before - Math.max(80, Math.round(viewHeight / 10)) : scrollHeight;
  (container ?? window).scrollTo({ top, behavior: "instant" });
  return {
    ok: true,
    container: container ? container.className || container.tagName : "window",
    before,
    after: target.scrollTop,
    moved: target.scrollTop !== before,
    scroll_height: scrollHeight,
    inner_height: viewHeight,
  };
}

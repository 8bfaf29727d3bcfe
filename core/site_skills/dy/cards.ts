// The works of a result feed or of a creator's grid, as cards, and scrolling through them.
import { $, $$ } from "../common/dom";
import { captured, type PageData } from "../common/values";
import { LIVE_HOST } from "./hosts";
import { allowedMediaUrl } from "./media";
import { absolute, authorIdOf, inViewport, isInlineAddress, textOf, videoIdOf, visible } from "./shared";

const CARD_MATCHES =
  '.search-result-card, [id^="waterfall_item_"], [data-aweme-id], a[href*="/video/"], [href*="/video/"]';
const VIDEO_LINK = 'a[href*="/video/"], [href*="/video/"]';
const VIDEO_REGION = '.videoImage, [class*="videoImage"]';
const COUNT = /^\d+(?:\.\d+)?(?:万|w|W|k|K)?$/;
const DURATION = /^\d{1,2}:\d{2}(?::\d{2})?$/;
const AUTHOR_AND_DATE = /^@?.+?(?:\s*·|\s+)\d{4}年\d{1,2}月\d{1,2}日/;

/** Each card once, in the order in which it is first matched. */
export function cardNodes(root: ParentNode = document): HTMLElement[] {
  const cards = new Set<HTMLElement>();
  for (const element of $$(CARD_MATCHES, root)) {
    const card =
      element.closest<HTMLElement>('[id^="waterfall_item_"]') ??
      element.closest<HTMLElement>(".search-result-card") ??
      element.closest<HTMLElement>("[data-aweme-id]") ??
      element.closest<HTMLElement>(VIDEO_LINK) ??
      element;
    if (visible(card)) cards.add(card);
  }
  return [...cards];
}

/** "1:02:03" is 3723. */
export function durationSeconds(value: string): number {
  const trimmed = value.trim();
  if (!trimmed) return 0;
  let total = 0;
  for (const part of trimmed.split(":")) {
    const number = Number(part);
    if (part.trim() === "" || !Number.isFinite(number)) return 0;
    total = total * 60 + number;
  }
  return total;
}

/** The first https source of the image or of its siblings' pictures. */
export function httpsCover(image: Element | null): string {
  if (!image) return "";
  const candidates = [image, ...(image.parentElement ? $$("img, source", image.parentElement) : [])];
  for (const candidate of candidates) {
    const values = [
      (candidate as HTMLImageElement).currentSrc,
      candidate.getAttribute("src"),
      candidate.getAttribute("data-src"),
      ...(candidate.getAttribute("srcset") || "").split(",").map((entry) => entry.trim().split(/\s+/)[0]),
    ];
    for (const value of values) {
      if (!value || isInlineAddress(value)) continue;
      const address = absolute(value);
      if (address.startsWith("https://")) return address;
    }
  }
  return "";
}

const leafTexts = (card: Element) =>
  $$("div, span, p", card).filter((element) => element.children.length === 0 && textOf(element));

function titleOf(card: HTMLElement, region: Element): string {
  const rejected = (candidate: string) =>
    !candidate || candidate.startsWith("@") || COUNT.test(candidate) || AUTHOR_AND_DATE.test(candidate);
  const longestLeaf = leafTexts(card)
    .filter((leaf) => !region.contains(leaf))
    .map(textOf)
    .filter((value) => value.length > 4 && !/^[@·]|^\d{4}年\d{1,2}月\d{1,2}日$/.test(value))
    .reduce((best, value) => (value.length > best.length ? value : best), "");
  const candidates = [
    textOf($('.BjLsdJMi, [data-e2e="search-card-desc"]', card)),
    ($("img", card)?.getAttribute("alt") || "").trim(),
    textOf($('.RBpYLmIg, .trjxC5lo, [class*="title"], [class*="desc"], [title], [aria-label]', card)),
    longestLeaf,
  ];
  const title = candidates.find((candidate) => !rejected(candidate));
  if (title) return title;
  const whole = textOf(card);
  const pieces = whole
    .split(/(?=@)|\s{2,}/)
    .map((piece) => piece.trim())
    .filter(Boolean);
  return pieces.find((piece) => !piece.startsWith("@")) ?? whole;
}

function authorOf(card: HTMLElement): string {
  const named = textOf($('.WldPmwm5, [data-e2e="search-card-author"], .lGzJpEad, .j5CaTxWe', card));
  if (named) return named;
  for (const leaf of leafTexts(card).filter((element) => element.tagName === "SPAN")) {
    const match = /^@(.+?)(?:\s*·|\s+\d{4}年|$)/.exec(textOf(leaf));
    if (match) return match[1]!.trim();
  }
  return captured(textOf(card), /@(.+?)(?:\s*·|\s+\d{4}年)/).trim();
}

const isLive = (card: HTMLElement) =>
  $$("a[href]", card).some((link) => {
    const host = (link as HTMLAnchorElement).hostname?.toLowerCase();
    return host === LIVE_HOST;
  }) || /直播中|直播间/.test(textOf(card));

const hasVideoSignal = (card: HTMLElement, link: Element | null) =>
  Boolean(
    $(VIDEO_REGION, card) || $('[class*="duration"], .cxEIO6RG', card) || link || card.hasAttribute("data-aweme-id"),
  );

interface CardOptions {
  limit?: unknown;
  author_id?: unknown;
  viewport_only?: unknown;
}

/** The cards of the page, or of `root`, up to the limit. Live rooms are no works and are left out. */
export function videoCards(args: CardOptions = {}, root: ParentNode = document): PageData[] {
  const limit = Math.max(1, Number(args.limit) || 30);
  const authorFilter = typeof args.author_id === "string" ? args.author_id : "";
  const cards: PageData[] = [];
  const seen = new Set<string>();
  for (const card of cardNodes(root)) {
    if (cards.length >= limit) break;
    if (args.viewport_only === true && !inViewport(card)) continue;
    const link = card.matches(VIDEO_LINK) ? card : $(VIDEO_LINK, card);
    if (isLive(card) || !hasVideoSignal(card, link)) continue;

    const href = absolute(link?.getAttribute("href") || "") || absolute(card.getAttribute("href") || "");
    const id = card.getAttribute("data-aweme-id") || videoIdOf(href) || captured(card.id, /^waterfall_item_(\d+)/);
    const url = href || (id ? absolute(`/video/${id}`) : "");
    if (!id && !url) continue;
    const key = id || url;
    if (seen.has(key)) continue;

    const authorLink = $('a[href*="/user/"]', card);
    const linkedAuthor = authorIdOf(authorLink?.getAttribute("href") || "");
    if (authorFilter && linkedAuthor && linkedAuthor !== authorFilter) continue;
    seen.add(key);

    const region = $(VIDEO_REGION, card) ?? card;
    const leaves = leafTexts(card).filter((leaf) => region.contains(leaf));
    const durationLeaf = leaves.find((leaf) => DURATION.test(textOf(leaf)));
    const countLeaf = leaves.find((leaf) => leaf !== durationLeaf && COUNT.test(textOf(leaf)));
    const authorId = linkedAuthor || authorFilter;
    const video = $<HTMLVideoElement>("video", card);
    cards.push({
      video_id: id,
      url,
      title: titleOf(card, region).trim(),
      author: authorOf(card),
      author_id: authorId,
      author_url: authorLink
        ? absolute(authorLink.getAttribute("href") || "")
        : authorId
          ? absolute(`/user/${authorId}`)
          : "",
      likes: textOf($('.GiEcbsyC span, [data-e2e="search-card-like-count"]', card)) || textOf(countLeaf),
      comments: "",
      shares: "",
      views: "",
      cover_url: httpsCover($("img", card)),
      video_url: video ? allowedMediaUrl(video.currentSrc || video.getAttribute("src")) : "",
      duration_seconds: durationSeconds(
        textOf($('[class*="duration"], time, [data-e2e="search-card-duration"]', card)) || textOf(durationLeaf),
      ),
      position: cards.length,
    });
  }
  return cards;
}

function feedScroller(): Element {
  for (const element of $$(".route-scroll-container, [class*='scroll'], main, body, html")) {
    const shown = element === document.body || element === document.documentElement || visible(element);
    if (shown && element.scrollHeight - element.clientHeight > 20) return element;
  }
  return document.scrollingElement ?? document.documentElement;
}

/** One step down the feed, a small one up, or back to the top. It does not wait for what loads. */
export function scrollFeed(args: { nudge_up?: unknown; to_top?: unknown } = {}) {
  const scroller = feedScroller();
  const before = scroller.scrollTop;
  if (args.to_top === true) {
    scroller.scrollTo({ top: 0, behavior: "instant" });
  } else {
    const step = args.nudge_up === true ? -Math.floor(innerHeight * 0.35) : Math.floor(innerHeight * 0.85);
    scroller.scrollBy({ top: step, behavior: "instant" });
  }
  return {
    ok: true,
    delta: args.to_top === true ? 0 : scroller.scrollTop - before,
    y: scroller.scrollTop,
    card_count: videoCards({ limit: 999 }).length,
  };
}

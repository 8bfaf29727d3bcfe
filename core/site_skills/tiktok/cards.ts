// The video cards of a result list or a creator's grid, and scrolling them.
import { allowedMediaUrl, cardMedia, embeddedMedia, SITE_DOMAIN } from "./media";
import {
  $,
  $$,
  defaultScope,
  durationSeconds,
  firstOf,
  handleOf,
  inViewport,
  isVisible,
  normUrl,
  sigiState,
  text,
  videoIdOf,
} from "./readers";

const CONTAINERS = [
  '[data-e2e="search-card-video"]',
  '[data-e2e="user-post-item"]',
  '[data-e2e="recommend-list-item-container"]',
];

/** The cards of `root`, in document order, each once. */
export function cardNodes(root: ParentNode = document): Element[] {
  const cards: Element[] = [];
  for (const candidate of $$([...CONTAINERS, 'a[href*="/video/"]'].join(", "), root)) {
    const isLink = candidate.matches('a[href*="/video/"]');
    const link = isLink ? candidate : $('a[href*="/video/"]', candidate);
    if (!link) continue;
    const card = link.closest(CONTAINERS.join(", ")) ?? link;
    if (!isVisible(card) || cards.includes(card)) continue;
    cards.push(card);
  }
  return cards;
}

export interface CardOptions {
  limit?: number;
  author_id?: string;
  viewport_only?: boolean;
  /** The grid to read, in place of the document. */
  root?: ParentNode;
}

function authorLink(card: Element): HTMLAnchorElement | null {
  return (
    $$<HTMLAnchorElement>("a[href]", card).find((link) => {
      const href = link.getAttribute("href") || "";
      return (href.startsWith("/@") || href.includes(`${SITE_DOMAIN}/@`)) && !href.includes("/video/");
    }) ?? null
  );
}

export function videoCards(options: CardOptions = {}) {
  const limit = Math.max(1, Number(options.limit) || 30);
  const wanted = String(options.author_id || "")
    .replace(/^@/, "")
    .trim()
    .toLowerCase();
  const embedded = embeddedMedia(sigiState(), defaultScope());
  const cards = [];
  const taken = new Set<string>();
  for (const card of cardNodes(options.root)) {
    if (cards.length >= limit) break;
    if (options.viewport_only && !inViewport(card)) continue;
    const link = card.matches('a[href*="/video/"]') ? card : $('a[href*="/video/"]', card);
    const url = normUrl(link?.getAttribute("href"));
    const videoId = videoIdOf(url);
    if (!videoId || taken.has(videoId)) continue;
    const author = authorLink(card);
    const handle = handleOf(author ? normUrl(author.getAttribute("href")) : "") || handleOf(url);
    if (wanted && handle.toLowerCase() !== wanted) continue;
    taken.add(videoId);
    const media = cardMedia(card, videoId);
    const image = $<HTMLImageElement>("img", card);
    const ownVideo = $<HTMLVideoElement>("video", card);
    cards.push({
      video_id: videoId,
      url,
      title:
        text(firstOf(['[data-e2e="search-card-desc"]', '[data-e2e="video-desc"]', '[class*="Desc"]'], card)) ||
        (image?.getAttribute("alt") ?? "").trim() ||
        text(card),
      author: text(author) || handle,
      author_id: handle,
      author_url: handle ? normUrl(`/@${handle}`) : "",
      likes: text(firstOf(['[data-e2e="like-count"]', '[data-e2e="search-card-like-container"]'], card)),
      comments: text(firstOf(['[data-e2e="comment-count"]'], card)),
      shares: text(firstOf(['[data-e2e="share-count"]'], card)),
      views: text(firstOf(['[data-e2e="video-views"]', '[class*="VideoViews"]'], card)),
      cover_url: media.cover || embedded.cover.get(videoId) || "",
      video_url:
        media.play ||
        embedded.play.get(videoId) ||
        allowedMediaUrl(ownVideo?.currentSrc || ownVideo?.getAttribute("src") || "") ||
        "",
      duration_seconds: durationSeconds(
        text(firstOf(['[data-e2e="video-duration"]', "time", '[class*="Duration"]'], card)),
      ),
      position: cards.length,
    });
  }
  return cards;
}

export function scrollFeed({ nudge_up = false, to_top = false } = {}) {
  const candidates = $$('[class*="Scroll"], main, body, html');
  if (to_top) {
    scrollTo(0, 0);
    for (const element of [document.scrollingElement, document.documentElement, document.body, ...candidates]) {
      if (!element) continue;
      element.scrollTop = 0;
      element.scrollLeft = 0;
    }
    return { ok: true, delta: 0, y: scrollY, card_count: videoCards({ limit: 999 }).length };
  }
  const delta = nudge_up ? -Math.floor(0.35 * innerHeight) : Math.floor(0.85 * innerHeight);
  const target =
    candidates.find(
      (element) =>
        (element === document.body || element === document.documentElement || isVisible(element)) &&
        element.scrollHeight - element.clientHeight > 20,
    ) ??
    document.scrollingElement ??
    document.documentElement;
  target.scrollBy({ top: delta, behavior: "instant" });
  return { ok: true, delta, y: target.scrollTop || scrollY, card_count: videoCards({ limit: 999 }).length };
}

// The post record, which every list of posts and the post detail share.

import { X_ORIGIN, profileUrl, profileUsername, statusIdentity, type Identity } from "./addresses";
import { inViewport, visible } from "./geometry";
import type { Args, Result } from "./page_state";
import { cleanText, firstHandle, linesOf, metric } from "./text";

export function tweetArticles(root: ParentNode = document): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>('article[data-testid="tweet"], article')].filter(
    (article) => article.querySelector('a[href*="/status/"]') !== null,
  );
}

/** The post's own timestamp link names it; a quoted post's link only when there is no other. */
export function articleIdentity(article: Element): Identity | null {
  const links = [...article.querySelectorAll('a[href*="/status/"]')];
  const own = links.find((link) => link.querySelector("time[datetime]")) ?? links[0];
  return own ? statusIdentity(own.getAttribute("href")) : null;
}

export function buttonMetric(article: Element, selectors: string): number | null {
  const control = article.querySelector(selectors);
  if (!control) return null;
  return metric(`${control.getAttribute("aria-label") ?? ""} ${cleanText(control, 120)}`);
}

/** The account that an author block links to, else the first handle it shows. */
export function blockUsername(block: Element): string {
  const linked = [...block.querySelectorAll("a[href]")].map((link) => profileUsername(link.getAttribute("href")));
  return linked.find(Boolean) || firstHandle(cleanText(block, 1_000));
}

export function parseAuthor(article: Element, identity: Identity): Result {
  const root = article.querySelector('[data-testid="User-Name"]');
  const text = root ? cleanText(root, 1_000) : "";
  const linked = [...(root?.querySelectorAll("a[href]") ?? [])]
    .map((link) => profileUsername(link.getAttribute("href")))
    .find(Boolean);
  const username = linked || firstHandle(text) || identity.username;
  const display_name = linesOf(text).find((line) => !line.startsWith("@")) ?? "";
  return { username, display_name, url: profileUrl(username) };
}

interface Media {
  type: string;
  url: string;
  poster_url: string;
  alt: string;
}

export function parseMedia(article: Element): Media[] {
  const media: Media[] = [];
  const append = (entry: Media) => {
    if (!entry.url && !entry.poster_url) return;
    const same = media.some(
      (known) => known.type === entry.type && (known.url || known.poster_url) === (entry.url || entry.poster_url),
    );
    if (!same) media.push(entry);
  };
  for (const image of article.querySelectorAll<HTMLImageElement>('[data-testid="tweetPhoto"] img[src]')) {
    const alt = cleanText(image.getAttribute("alt") ?? "", 2_000);
    append({ type: "image", url: image.currentSrc || image.src, poster_url: "", alt });
  }
  for (const video of article.querySelectorAll("video")) {
    const url = video.currentSrc || video.src || video.querySelector("source[src]")?.getAttribute("src") || "";
    append({ type: "video", url, poster_url: video.poster || "", alt: "" });
  }
  return media.slice(0, 20);
}

const REPLY_LABEL =
  /(?:replying\s+to|in\s+reply\s+to|en\s+respuesta\s+a|respondendo\s+a|r[ée]ponse\s+[àa]|antwort\s+an|in\s+risposta\s+a|返信先|正在回复|回覆|回复|答复|回应)\s*[:：]?\s*@([A-Za-z0-9_]{1,15})/giu;

/** The accounts that the post says it replies to, read outside its body and its quoted post. */
export function replyTargets(article: Element): string[] {
  const excluded = [...article.querySelectorAll('[data-testid="tweetText"], [data-testid="quoteTweet"]')];
  const outside = (node: Element) =>
    !excluded.some((body) => body === node || body.contains(node) || node.contains(body));
  const text = [...article.querySelectorAll('span, div[dir="ltr"]')]
    .filter((node) => visible(node) && outside(node))
    .map((node) => cleanText(node, 500))
    .filter(Boolean)
    .join("\n");
  return [...text.matchAll(REPLY_LABEL)].map((match) => match[1]!.toLowerCase());
}

export function parseTweet(article: Element, position = 0): Result | null {
  const identity = articleIdentity(article);
  if (!identity) return null;
  const stamp = article.querySelector('a[href*="/status/"] time[datetime]') ?? article.querySelector("time[datetime]");
  return {
    ok: true,
    id: identity.id,
    url: `${X_ORIGIN}/${identity.username === "i" ? "i" : identity.username}/status/${identity.id}`,
    author: parseAuthor(article, identity),
    text: cleanText(article.querySelector('[data-testid="tweetText"]') ?? "", 30_000),
    published_at: stamp?.getAttribute("datetime") ?? "",
    media: parseMedia(article),
    metrics: {
      replies: buttonMetric(article, '[data-testid="reply"]'),
      reposts: buttonMetric(article, '[data-testid="retweet"], [data-testid="unretweet"]'),
      likes: buttonMetric(article, '[data-testid="like"], [data-testid="unlike"]'),
      bookmarks: buttonMetric(article, '[data-testid="bookmark"], [data-testid="removeBookmark"]'),
    },
    is_reply: replyTargets(article).length > 0,
    quoted_post: cleanText(article.querySelector('[data-testid="quoteTweet"]') ?? "", 10_000),
    position,
  };
}

/** A list's `limit`: 25 unless given, within 1 to 100. */
export function limitOf(args: Args, fallback = 25): number {
  const value = Number(args?.limit);
  if (!Number.isFinite(value) || value === 0) return fallback;
  return Math.min(100, Math.max(1, Math.trunc(value)));
}

export function listTweets(args: Args, root: ParentNode): Result[] {
  const limit = limitOf(args);
  const viewportOnly = Boolean(args?.viewport_only);
  const taken = new Map<string, Result>();
  for (const article of tweetArticles(root)) {
    if (taken.size >= limit) break;
    if (viewportOnly && !inViewport(article)) continue;
    const post = parseTweet(article, taken.size + 1);
    if (post && !taken.has(post.id as string)) taken.set(post.id as string, post);
  }
  return [...taken.values()];
}

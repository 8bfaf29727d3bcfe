// Which media addresses the page may report, and where a card or a video keeps them.
import { $$ } from "./readers";
import type { PageData } from "../common/values";

export const SITE_DOMAIN = "tiktok.com";
export const MEDIA_HOST_SUFFIXES = [
  "tiktokv.com",
  "tiktokcdn.com",
  "tiktokcdn-us.com",
  "byteoversea.com",
  "ibytedtos.com",
  "muscdn.com",
  "akamaized.net",
];

/** A string, trimmed; or the first address of an object's list, else its `url`. */
export function mediaValue(value: PageData): string {
  if (typeof value === "string") return value.trim();
  if (!value || typeof value !== "object") return "";
  const list = value.UrlList ?? value.urlList ?? value.url_list;
  if (Array.isArray(list)) {
    const first = list.find((entry: unknown) => typeof entry === "string" && entry.trim());
    if (first) return String(first).trim();
  }
  return typeof value.url === "string" ? value.url.trim() : "";
}

const isInlineAddress = (value: string): boolean => /^(data|blob):/i.test(value);

export function httpsUrl(raw: PageData): string {
  const value = mediaValue(raw);
  if (!value || isInlineAddress(value)) return "";
  try {
    const url = new URL(value, location.href);
    return url.protocol === "https:" ? url.href : "";
  } catch {
    return "";
  }
}

const onHost = (host: string, domain: string): boolean => host === domain || host.endsWith(`.${domain}`);

/** A video file on the media hosts, or a play file on the site's own hosts; never a playlist. */
export function allowedMediaUrl(raw: PageData): string {
  const value = mediaValue(raw);
  if (!value || isInlineAddress(value)) return "";
  try {
    const url = new URL(value, location.href);
    if (url.protocol !== "https:" || url.username || url.password || url.port) return "";
    if (url.pathname.toLowerCase().endsWith(".m3u8")) return "";
    const host = url.hostname.toLowerCase();
    if (MEDIA_HOST_SUFFIXES.some((suffix) => onHost(host, suffix))) return url.href;
    const file = (url.pathname + url.search).toLowerCase();
    const playFile = file.includes("mime_type=video") || file.includes("/video/tos/") || /\.mp4([?#]|$)/.test(file);
    return onHost(host, SITE_DOMAIN) && playFile ? url.href : "";
  } catch {
    return "";
  }
}

export function playUrlFromItem(video: PageData): string {
  if (!video) return "";
  const direct = [video.playAddr, video.downloadAddr, video.playApi].map(mediaValue).find(Boolean);
  const bitrate = (Array.isArray(video.bitrateInfo) ? video.bitrateInfo : []).find((entry: PageData) => entry);
  const first = direct || mediaValue(bitrate?.PlayAddr?.UrlList?.[0]);
  return allowedMediaUrl(first);
}

export function coverUrlFromItem(item: PageData): string {
  const video = item?.video ?? {};
  for (const value of [video.cover, video.originCover, video.dynamicCover, video.zoomCover, item?.cover]) {
    const url = httpsUrl(value);
    if (url) return url;
  }
  return "";
}

export interface EmbeddedMedia {
  play: Map<string, string>;
  cover: Map<string, string>;
}

/** The play file and cover of every video item that the page's embedded state holds. */
export function embeddedMedia(sigi: PageData, scope: PageData): EmbeddedMedia {
  const media: EmbeddedMedia = { play: new Map(), cover: new Map() };
  const take = (item: PageData) => {
    const id = String(item.id ?? item.video_id ?? "");
    if (!id) return;
    const play = playUrlFromItem(item.video);
    const cover = coverUrlFromItem(item);
    if (play && !media.play.has(id)) media.play.set(id, play);
    if (cover && !media.cover.has(id)) media.cover.set(id, cover);
  };
  for (const item of Object.values(sigi?.ItemModule ?? {})) if (item && typeof item === "object") take(item);
  const walk = (node: PageData, depth: number) => {
    if (!node || typeof node !== "object" || depth > 6) return;
    if (Array.isArray(node)) {
      if (node.length > 400) return;
      for (const child of node) walk(child, depth + 1);
      return;
    }
    if (node.video && (node.id || node.video_id)) take(node);
    const keys = Object.keys(node);
    if (keys.length > 80) return;
    for (const key of keys) walk(node[key], depth + 1);
  };
  walk(scope, 0);
  return media;
}

/** The item that the rendered component of a card was given, found through the page's component tree. */
export function reactItem(card: Element, videoId: string): PageData {
  let start: PageData = null;
  let element: Element | null = card;
  for (let level = 0; element && level < 8 && !start; level++, element = element.parentElement) {
    const key = Object.keys(element).find(
      (name) => name.startsWith("__reactFiber$") || name.startsWith("__reactInternalInstance$"),
    );
    if (key) start = (element as PageData)[key];
  }
  const queue: PageData[] = start ? [start] : [];
  const seen = new Set<PageData>();
  while (queue.length && seen.size < 400) {
    const node = queue.shift();
    if (!node || seen.has(node)) continue;
    seen.add(node);
    const props = node.memoizedProps;
    for (const candidate of [props, props?.item, props?.data, props?.videoData]) {
      if (candidate && typeof candidate === "object" && candidate.video) {
        if (String(candidate.id ?? candidate.video_id ?? "") === videoId) return candidate;
      }
    }
    if (node.return) queue.unshift(node.return);
    if (node.child) queue.push(node.child);
    if (node.sibling) queue.push(node.sibling);
  }
  return null;
}

export function coverFromCard(card: Element): string {
  const found: string[] = [];
  const add = (value: string | null | undefined) => {
    const url = value ? httpsUrl(value.trim()) : "";
    if (url && !found.includes(url)) found.push(url);
  };
  for (const element of $$<HTMLImageElement>("img, source", card)) {
    add(element.currentSrc);
    add(element.getAttribute("src"));
    add(element.getAttribute("data-src"));
    for (const entry of (element.getAttribute("srcset") || "").split(",")) add(entry.trim().split(/\s+/)[0]);
  }
  for (const element of $$('[style*="background"]', card)) {
    const match = /url\(\s*["']?(https:[^"')]+)["']?\s*\)/.exec(element.getAttribute("style") || "");
    add(match?.[1]);
  }
  return found[0] ?? "";
}

export function cardMedia(card: Element, videoId: string): { cover: string; play: string } {
  const item = reactItem(card, videoId);
  const video = item?.video ?? {};
  const zoom = video.zoomCover ?? {};
  const covers = [
    video.cover,
    video.originCover,
    zoom["720"],
    zoom["480"],
    zoom["960"],
    zoom["240"],
    video.dynamicCover,
  ]
    .map(httpsUrl)
    .filter(Boolean);
  const own = coverFromCard(card);
  if (own) covers.push(own);
  const cover = covers.find((url) => !/%2f/i.test(url)) ?? covers[0] ?? "";
  return { cover, play: playUrlFromItem(item?.video) };
}

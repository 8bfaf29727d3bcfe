// The site's addresses, its reserved path words, and the text and geometry helpers that every callable shares.
import { firstChars, isVisible as visible } from "../common/dom";
import { elementCenter, inViewport } from "../common/geometry";

export const DOMAIN = "instagram.com";
export const ORIGIN = "https://www.instagram.com";
const THREADS_DOMAIN = "threads.net";
const FACEBOOK_DOMAIN = "facebook.com";
export const REDIRECT_HOST = "l.instagram.com";
export const MEDIA_DOMAIN = "cdninstagram.com";

export const POST_PATH = /^\/(?:[A-Za-z0-9._]+\/)?(p|reel)\/([A-Za-z0-9_-]+)\/?/i;
export const KEYWORD_SEARCH_PATH = /^\/explore\/search\/keyword\/?/i;
const LOGIN_ROUTE = /^\/accounts\/(?:login|signup)/i;
const CHALLENGE_ROUTE = /^\/(?:challenge|accounts\/suspended|checkpoint)(?:\/|$)/i;

/** Path words that are never usernames. */
export const RESERVED_NAMES = new Set([
  "accounts",
  "about",
  "api",
  "challenge",
  "developer",
  "direct",
  "emails",
  "download",
  "explore",
  "graphql",
  "legal",
  "oauth",
  "p",
  "privacy",
  "reel",
  "reels",
  "settings",
  "stories",
  "terms",
  "web",
]);

export type Json = any;

/** White space tidied, line breaks kept as single line feeds, trimmed and cut. */
export function cleanText(value: unknown, maxLength = 0): string {
  let raw = "";
  if (typeof value === "string") raw = value;
  else if (value && typeof value === "object") {
    const node = value as HTMLElement;
    raw = node.innerText || node.textContent || "";
  }
  const tidied = raw
    .replaceAll("\u00a0", " ")
    .replace(/[ \t]+/g, " ")
    .replace(/\s*\n\s*/g, "\n")
    .trim();
  return firstChars(tidied, maxLength || 12000);
}

/** What an editor holds, for comparing with what was typed: nothing is trimmed or collapsed. */
export function editableText(node: Element | null, maxLength = 12000): string {
  if (!node) return "";
  const raw =
    "value" in node ? (node as HTMLTextAreaElement).value : (node as HTMLElement).innerText || node.textContent;
  return firstChars(
    String(raw ?? "")
      .replaceAll("\u00a0", " ")
      .replace(/\r\n?/g, "\n"),
    maxLength,
  );
}

export { visible, inViewport };

export const all = <E extends Element = HTMLElement>(selector: string, root: ParentNode = document): E[] => [
  ...root.querySelectorAll<E>(selector),
];

export function firstVisibleNode(root: ParentNode, selectors: string[]): HTMLElement | null {
  for (const selector of selectors) {
    const found = all(selector, root).find(visible);
    if (found) return found;
  }
  return null;
}

/** The click geometry of an element: its rounded centre and size in viewport pixels. */
export function clickGeometry(node: Element) {
  const box = node.getBoundingClientRect();
  return { ...elementCenter(node), width: Math.round(box.width), height: Math.round(box.height) };
}

/** The geometry of a node, only when a click at its centre lands on it or on what it owns. */
export function ownedClickPoint(node: Element | null): ReturnType<typeof clickGeometry> | null {
  if (!node || !inViewport(node)) return null;
  const geometry = clickGeometry(node);
  const top = document.elementFromPoint(geometry.x, geometry.y);
  if (!top) return null;
  if (top === node || node.contains(top) || top.closest('button, [role="button"], a[href]') === node) return geometry;
  return null;
}

export function metaContent(name: string): string {
  const meta = all("meta").find((node) => node.getAttribute("property") === name || node.getAttribute("name") === name);
  return meta ? cleanText(meta.getAttribute("content") || "", 30000) : "";
}

export const mainOrDocument = (): ParentNode => document.querySelector("main") || document;
export const mainOrBody = (): Element => document.querySelector("main") || document.body;

export function hostIsInstagram(host: string): boolean {
  const lower = host.toLowerCase();
  return lower === DOMAIN || lower.endsWith(`.${DOMAIN}`);
}

/** An https address on the site, without query and fragment; "" for anything else. */
export function instagramUrl(raw: unknown): string {
  if (!raw) return "";
  try {
    const url = new URL(String(raw), location.href);
    if (url.protocol !== "https:" || !hostIsInstagram(url.hostname)) return "";
    url.search = "";
    url.hash = "";
    return url.href;
  } catch {
    return "";
  }
}

export function isHttps(raw: unknown): boolean {
  try {
    return new URL(String(raw)).protocol === "https:";
  } catch {
    return false;
  }
}

export function canonicalPageUrl(): string {
  const canonical = document.querySelector('link[rel="canonical"]')?.getAttribute("href");
  return instagramUrl(canonical) || instagramUrl(metaContent("og:url")) || instagramUrl(location.href);
}

export interface PostIdentity {
  kind: "post" | "reel";
  shortcode: string;
}

export function postIdentity(raw: unknown): PostIdentity | null {
  const url = instagramUrl(raw);
  if (!url) return null;
  const match = POST_PATH.exec(new URL(url).pathname);
  if (!match) return null;
  return { kind: match[1]!.toLowerCase() === "p" ? "post" : "reel", shortcode: match[2]! };
}

export function activePostIdentity(): PostIdentity | null {
  const identity = postIdentity(location.href);
  if (!identity) return null;
  const declared = postIdentity(metaContent("og:url"));
  return declared && declared.shortcode === identity.shortcode ? declared : identity;
}

/** A name of dots alone would address the home page, so it is none. */
export function isUsername(name: string): boolean {
  return /^[a-z0-9._]+$/i.test(name) && !/^\.+$/.test(name) && !RESERVED_NAMES.has(name.toLowerCase());
}

export function profileUsername(raw: unknown): string {
  try {
    const segments = new URL(String(raw), location.href).pathname.split("/").filter(Boolean);
    if (segments.length !== 1) return "";
    const name = segments[0]!.toLowerCase();
    return isUsername(name) ? name : "";
  } catch {
    return "";
  }
}

export function profilePageUsername(): string {
  const match = /^\/([A-Za-z0-9._]+)(?:\/reels)?\/?$/i.exec(location.pathname);
  return match ? profileUsername(`/${match[1]}/`) : "";
}

export function activePostDialog(identity: PostIdentity | null): HTMLElement | null {
  if (!identity) return null;
  return (
    all('[role="dialog"]').find(
      (dialog) =>
        visible(dialog) &&
        all<HTMLAnchorElement>('a[href*="/p/"], a[href*="/reel/"]', dialog).some(
          (link) => postIdentity(link.href)?.shortcode === identity.shortcode,
        ),
    ) ?? null
  );
}

export const isLoginRoute = (): boolean => LOGIN_ROUTE.test(location.pathname);
export const isChallengeRoute = (): boolean => CHALLENGE_ROUTE.test(location.pathname);

/** Whether an address lies outside the site and its sister sites. */
export function isOutsideInstagram(raw: string): boolean {
  try {
    const host = new URL(raw).hostname.toLowerCase();
    return ![DOMAIN, THREADS_DOMAIN, FACEBOOK_DOMAIN].some((domain) => host === domain || host.endsWith(`.${domain}`));
  } catch {
    return false;
  }
}

export const imageSource = (image: HTMLImageElement | null | undefined): string =>
  image ? image.currentSrc || image.getAttribute("src") || "" : "";

// The readers that every callable of the site shares: text, visibility, the site's addresses and its embedded state.
import { $, $$ } from "../common/dom";
import type { PageData } from "../common/values";

export { $, $$ };

/** Rendered text with its white space collapsed, else the text content; "" for no element. */
export function text(node: Element | null | undefined): string {
  if (!node) return "";
  return String((node as HTMLElement).innerText || node.textContent || "")
    .replace(/\s+/g, " ")
    .trim();
}

export const collapse = (value: unknown): string =>
  String(value ?? "")
    .replace(/\s+/g, " ")
    .trim();

export function isVisible(element: Element | null | undefined): element is Element {
  if (!element) return false;
  const box = element.getBoundingClientRect();
  if (box.width <= 0 || box.height <= 0) return false;
  const style = getComputedStyle(element);
  return style.visibility !== "hidden" && style.display !== "none";
}

export function inViewport(element: Element): boolean {
  if (!isVisible(element)) return false;
  const box = element.getBoundingClientRect();
  return box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
}

/** The first visible match of the first selector that has one. */
export function firstVisible(selectors: string[], root: ParentNode = document): Element | null {
  for (const selector of selectors) {
    const found = $$(selector, root).find(isVisible);
    if (found) return found;
  }
  return null;
}

export const firstVisibleText = (selectors: string[], root: ParentNode = document): string =>
  text(firstVisible(selectors, root));

/** The first element that matches any of `selectors`, in document order. */
export const firstOf = (selectors: string[], root: ParentNode = document): Element | null =>
  root.querySelector(selectors.join(", "));

/** Absolute against the page; the value as it stands when it does not resolve. */
export function normUrl(value: unknown): string {
  if (!value) return "";
  try {
    return new URL(String(value), location.href).href;
  } catch {
    return String(value);
  }
}

export function meta(key: string): string {
  for (const element of $$<HTMLMetaElement>("meta")) {
    if (element.getAttribute("property") === key || element.getAttribute("name") === key)
      return (element.getAttribute("content") || "").trim();
  }
  return "";
}

const segmentAfter = (value: string, marker: string): string => {
  const at = value.indexOf(marker);
  return at < 0 ? "" : (value.slice(at + marker.length).split(/[/?#]/)[0] ?? "");
};

export const videoIdOf = (url: string): string => segmentAfter(url, "/video/") || segmentAfter(url, "/player/v1/");

export function handleOf(url: string): string {
  const raw = segmentAfter(url, "/@");
  try {
    return decodeURIComponent(raw);
  } catch {
    return "";
  }
}

function embedded(id: string): PageData {
  const element = document.getElementById(id);
  if (!element) return null;
  try {
    return JSON.parse(element.textContent || "{}");
  } catch {
    return null;
  }
}

export const sigiState = (): PageData => embedded("SIGI_STATE");
export const rehydration = (): PageData => embedded("__UNIVERSAL_DATA_FOR_REHYDRATION__");
export const defaultScope = (): PageData => rehydration()?.__DEFAULT_SCOPE__ ?? null;

export function initialVideo(videoId: string): PageData {
  if (!videoId) return null;
  const fromSigi = sigiState()?.ItemModule?.[videoId];
  if (fromSigi) return fromSigi;
  const item = defaultScope()?.["webapp.video-detail"]?.itemInfo?.itemStruct;
  return item && String(item.id) === videoId ? item : null;
}

export function initialUser(handle: string): PageData {
  const info = defaultScope()?.["webapp.user-detail"]?.userInfo;
  const uniqueId = info?.user?.uniqueId;
  return uniqueId && String(uniqueId).toLowerCase() === handle.toLowerCase() ? info : {};
}

export function durationSeconds(value: string): number {
  if (!value) return 0;
  let total = 0;
  for (const part of value.split(":")) {
    const number = Number(part);
    if (!Number.isFinite(number) || part.trim() === "") return 0;
    total = total * 60 + number;
  }
  return total;
}

export function createdAt(seconds: unknown): string {
  const value = Number(seconds);
  return Number.isFinite(value) && value > 0 ? new Date(value * 1000).toISOString() : "";
}

/** A count from the embedded state as text, "" for none. */
export const countText = (value: unknown): string => (value === undefined || value === null ? "" : String(value));
export const nonZeroCount = (value: unknown): string => (Number(value) ? String(value) : "");

export const bodyText = (): string => text(document.body);

const LOGIN_WORDS = ["log in", "sign up", "phone", "email", "登录", "注册"];

/** Whether a sign-in stands between the user and the page. A page that shows its content only has a banner. */
export function loginBlocked(contentPresent: boolean): boolean {
  const dialog = firstVisible([
    '[role="dialog"]',
    '[data-e2e="login-modal"]',
    '[class*="login-modal"]',
    '[class*="LoginModal"]',
  ]);
  const dialogText = text(dialog).toLowerCase();
  if (dialog && LOGIN_WORDS.some((word) => dialogText.includes(word))) return true;
  const body = bodyText().toLowerCase();
  const gatePhrase =
    /(log in to|sign in to)\s*(continue|watch|view)/.test(body) || /登录后\s*(查看|继续|浏览)/.test(body);
  return !contentPresent && gatePhrase;
}

const CHALLENGE_PHRASES = [
  "drag the slider to fit the puzzle",
  "complete the puzzle to continue",
  "安全验证",
  "拖动滑块",
  "验证码",
];

export function challengeRequired(): boolean {
  const captcha = ["#captcha-verify-container", ".verify-captcha", '[class*="captcha"]', '[data-e2e*="captcha"]'];
  if (captcha.some((selector) => $$(selector).some(isVisible))) return true;
  const body = bodyText().toLowerCase();
  return CHALLENGE_PHRASES.some((phrase) => body.includes(phrase));
}

export const hasUsefulBody = (): boolean =>
  bodyText().length > 20 || Boolean(document.querySelector("a[href], video, input, main"));

export function center(element: Element): { x: number; y: number } {
  const box = element.getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

export const hasBox = (element: Element): boolean => {
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0;
};

// The rules that every callable of the site's page script shares: text, addresses, ids and the elements it reads.
import { $$, inSelectorOrder } from "../common/dom";
import { captured, guarded } from "../common/values";

/** Rendered text with every run of white space made one space. */
export function textOf(node: Element | Document | null | undefined): string {
  const element = node instanceof Document ? node.body : node;
  if (!element) return "";
  return normalized((element as HTMLElement).innerText || element.textContent || "");
}

export const normalized = (value: unknown): string =>
  String(value ?? "")
    .replace(/\s+/g, " ")
    .trim();

export const bodyText = (): string => textOf(document.body);

/** Absolute against the page; what does not parse stays as it is. */
export function absolute(address: string): string {
  if (!address) return "";
  return guarded(() => new URL(address, location.href).href, address);
}

export const videoIdOf = (address: string): string =>
  captured(address || "", /\/(?:video|note|share\/video)\/([^/?#]+)/);
export const authorIdOf = (address: string): string => captured(address || "", /\/user\/([^/?#]+)/);

export function metaValue(name: string): string {
  const found = $$("meta").find((meta) => meta.getAttribute("property") === name || meta.getAttribute("name") === name);
  return (found?.getAttribute("content") || "").trim();
}

export const canonicalUrl = (): string => absolute($$("link[rel='canonical']")[0]?.getAttribute("href") || "");

/** Has a box, and is neither hidden nor undisplayed. Transparency does not hide it. */
export function visible(element: Element | null | undefined): element is HTMLElement {
  if (!element) return false;
  const { width, height } = element.getBoundingClientRect();
  if (width <= 0 || height <= 0) return false;
  const style = getComputedStyle(element);
  return style.visibility !== "hidden" && style.display !== "none";
}

export function inViewport(element: Element): boolean {
  if (!visible(element)) return false;
  const box = element.getBoundingClientRect();
  return box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
}

export interface ElementPoint {
  x: number;
  y: number;
  w: number;
  h: number;
}

export function pointOf(element: Element): ElementPoint {
  const box = element.getBoundingClientRect();
  const clamp = (value: number, most: number) => Math.min(Math.max(value, 1), most - 1);
  return {
    x: clamp(box.left + box.width / 2, innerWidth),
    y: clamp(box.top + box.height / 2, innerHeight),
    w: box.width,
    h: box.height,
  };
}

/** The first visible match of the first selector that has one. */
export function firstVisible(selectors: string[], root: ParentNode = document): HTMLElement | null {
  for (const selector of selectors) {
    const found = $$(selector, root).find(visible);
    if (found) return found;
  }
  return null;
}

export const anyVisible = (selectors: string[], root: ParentNode = document): boolean =>
  inSelectorOrder(selectors, root).some(visible);

export const usefulBody = (): boolean =>
  bodyText().length > 20 ||
  document.querySelector('input, textarea, [contenteditable="true"], a[href], video') !== null;

export const blankOrThrottled = (): boolean => document.readyState === "loading" || !usefulBody();

const LOGIN_DIALOGS = [
  '[role="dialog"]',
  "#login-panel-new",
  '[id*="login-panel"]',
  '[class*="login-modal"]',
  '[class*="loginModal"]',
  '[class*="login-panel"]',
  '[class*="loginPanel"]',
];

/** A sign-in wall, which counts only while the page shows nothing of its own. */
export function loginBlocked(publicContent: boolean): boolean {
  if (publicContent) return false;
  if (/登录后(?:查看|继续|浏览|评论)|请先登录|登录即可/.test(bodyText())) return true;
  const dialog = firstVisible(LOGIN_DIALOGS);
  return dialog !== null && /登录|验证码|扫码|手机号/.test(textOf(dialog));
}

const CHALLENGES = [
  "#captcha_container",
  "#captcha-verify-container",
  '[class*="captcha"]',
  '[class*="Captcha"]',
  '[class*="verify-container"]',
  'iframe[src*="/verifycenter/"]',
  'iframe[src*="captcha"]',
];

export const challengeRequired = (): boolean =>
  /验证码|安全验证|访问验证/.test(document.title) || anyVisible(CHALLENGES);

/** The page's own bytes count as sources; an empty-looking value is no address. */
export const isInlineAddress = (value: string): boolean => /^(?:data|blob):/i.test(value);

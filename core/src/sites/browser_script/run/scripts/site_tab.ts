// What the bridge's operations and the blocker probe read and do in the site's own tab.

const MARKER_ATTRIBUTE = "data-vemra-type-target";
const CAPTCHA_ELEMENTS =
  'iframe[src*="captcha" i], iframe[title*="captcha" i], [class*="captcha" i], [id*="captcha" i]';
const CAPTCHA_WORDS = /请完成.{0,12}验证|拖动.{0,12}滑块|点击.{0,12}验证|verify you are human|\bcaptcha\b/i;
const RATE_LIMIT_WORDS =
  /访问过于频繁|操作过于频繁|操作频繁|请求频繁|稍后再试|too many requests|rate[ -]?limit|frequent requests/i;
const SECURITY_WORDS = /安全验证|风险验证|异常访问|unusual traffic|security verification/i;

function isLaidOut(element: Element): boolean {
  const { width, height } = element.getBoundingClientRect();
  const { display, visibility } = getComputedStyle(element);
  return width > 0 && height > 0 && display !== "none" && visibility !== "hidden";
}

export { info as state } from "../../../../cdp/page/scripts/view";

export function blockers() {
  const text = (document.body?.innerText ?? "").slice(0, 50000);
  const isShown = (element: Element) => isLaidOut(element) && Number(getComputedStyle(element).opacity || 1) > 0;
  return {
    captcha_required: Array.from(document.querySelectorAll(CAPTCHA_ELEMENTS)).some(isShown) || CAPTCHA_WORDS.test(text),
    rate_limited: RATE_LIMIT_WORDS.test(text),
    security_verification: SECURITY_WORDS.test(text),
  };
}

/** Scrolls the first visible match into view and gives its centre. With a marker, `clear` can find it again. */
export function locate(selector: string, marker: string | null) {
  const matches = Array.from(document.querySelectorAll(selector));
  const count = matches.length;
  const element = matches.find(isLaidOut);
  if (!element) return { ok: false, error: `selector matched no visible element: ${selector}`, count };
  // A page that scrolls smoothly would still be moving when the point is measured.
  element.scrollIntoView({ block: "center", inline: "center", behavior: "instant" });
  if (marker) element.setAttribute(MARKER_ATTRIBUTE, marker);
  const { left, top, width, height } = element.getBoundingClientRect();
  return { ok: true, selector, marker, count, tag: element.tagName, x: left + width / 2, y: top + height / 2 };
}

function empty(element: HTMLElement): boolean {
  const kind = [HTMLInputElement, HTMLTextAreaElement].find((field) => element instanceof field);
  // The prototype's setter, because a framework's own would keep the change from its listeners.
  if (kind) Reflect.set(kind.prototype, "value", "", element);
  else if (element.isContentEditable) element.textContent = "";
  else return false;
  return true;
}

/** Empties the marked field, provided that a click has given it the focus. */
export function clear(marker: string) {
  const refuse = (error: string) => ({ ok: false, error });
  const element = document.querySelector<HTMLElement>(`[${MARKER_ATTRIBUTE}="${marker}"]`);
  if (!element) return refuse("located type target disappeared before typing");
  element.removeAttribute(MARKER_ATTRIBUTE);
  if (document.activeElement !== element) return refuse("focus moved away from the located type target");
  if (!empty(element)) return refuse(`located type target is not editable: ${element.tagName}`);
  element.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "deleteContentBackward", data: null }));
  element.dispatchEvent(new Event("change", { bubbles: true }));
  element.focus();
  if (document.activeElement !== element) return refuse("type target lost focus while being cleared");
  return { ok: true, tag: element.tagName };
}

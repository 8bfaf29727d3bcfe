// The header's search box and the state of a search's result page.
import { $, $$ } from "../common/dom";
import { videoCards } from "./cards";
import { pageState } from "./page_state";
import { blankOrThrottled, bodyText, challengeRequired, loginBlocked, pointOf, visible } from "./shared";

const SEARCH_INPUT_SELECTORS = [
  '[data-e2e="searchbar-input"]',
  'input[placeholder*="搜索"]',
  'textarea[placeholder*="搜索"]',
  '[contenteditable="true"][data-e2e*="search"]',
  '[role="searchbox"]',
];

function findSearchInput(): HTMLElement | null {
  for (const selector of SEARCH_INPUT_SELECTORS) {
    const found = $$(selector).find((element) => {
      if (!visible(element) || element.getAttribute("aria-hidden") === "true") return false;
      const opacity = getComputedStyle(element).opacity;
      return (opacity === "" ? 1 : Number(opacity)) >= 0.1;
    });
    if (found) return found;
  }
  return null;
}

const isTextField = (element: Element): element is HTMLInputElement | HTMLTextAreaElement =>
  element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement;

const valueOf = (element: HTMLElement): string =>
  isTextField(element) ? element.value : element.innerText || element.textContent || "";

function submitControl(): HTMLElement | null {
  const marked = $('[data-e2e="searchbar-button"]');
  if (marked) return marked;
  return $$("button").find((button) => visible(button) && /搜索/.test(button.innerText || "")) ?? null;
}

export function searchInput() {
  const input = findSearchInput();
  if (!input) return { ok: false, error: "search_input_not_found", state: pageState() };
  const submit = submitControl();
  return {
    ok: true,
    input: pointOf(input),
    submit: submit && visible(submit) ? pointOf(submit) : null,
    placeholder: input.getAttribute("placeholder") || "",
    value: valueOf(input),
  };
}

/** Focuses the box and selects what it holds, so that typing replaces it. */
export function selectSearchInput() {
  const input = findSearchInput();
  if (!input) return { ok: false, error: "search_input_not_found" };
  input.focus();
  if (isTextField(input)) {
    input.select();
    return { ok: true, value: input.value };
  }
  if (!input.isContentEditable) return { ok: false, error: "unsupported_search_input" };
  const range = document.createRange();
  range.selectNodeContents(input);
  const selection = getSelection();
  selection?.removeAllRanges();
  selection?.addRange(range);
  return { ok: true, value: input.textContent || "" };
}

/**
 * Writes the query as the page's own input handling sees typing. The box is found again by the rule and not by its
 * point, because a full-page login overlay can cover it while it stays focusable underneath.
 */
export function setSearchInput(args: { query?: unknown } = {}) {
  const query = String(args.query ?? "").trim();
  const loc = searchInput();
  if (!loc.ok) return loc;
  const input = findSearchInput();
  if (!input) return { ok: false, error: "search_input_target_missing", loc };
  input.focus();
  if (isTextField(input)) {
    const prototype = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    const setter = Object.getOwnPropertyDescriptor(prototype, "value")?.set;
    if (setter) setter.call(input, query);
    else input.value = query;
  } else {
    input.textContent = query;
  }
  input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: query }));
  input.dispatchEvent(new Event("change", { bubbles: true }));
  return { ok: true, query, value: valueOf(input), loc: searchInput() };
}

export function searchState(args: { query?: unknown } = {}) {
  const query = String(args.query ?? "").trim();
  // A broken escape in the address throws, and so fails the reading rather than guessing.
  const address = decodeURIComponent(location.href);
  const cardCount = videoCards({ limit: 3 }).length;
  return {
    ok: true,
    url: location.href,
    title: document.title || "",
    ready_state: document.readyState,
    query,
    query_visible: query ? bodyText().includes(query) || address.includes(query) : false,
    query_in_url: query ? address.includes(query) : false,
    card_count: cardCount,
    blank_or_throttled: blankOrThrottled(),
    login_required: loginBlocked(cardCount > 0),
    challenge_required: challengeRequired(),
    has_no_results: /暂无|没有找到|无结果|换个词/.test(bodyText()),
  };
}

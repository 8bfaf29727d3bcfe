// The search box, which is a chat-style composer.
import { $, inSelectorOrder } from "../../common/dom";
import { elementCenter, hasSize } from "../../common/geometry";

const SEARCH_INPUT_SELECTORS = [
  ".search-input textarea",
  "#search-input-in-feeds textarea",
  'textarea[placeholder*="搜索"]',
  "input#search-input",
  'input[type="search"]',
  'input[placeholder*="搜索"]',
  ".search-input input",
  ".search-container input",
];
const SEARCH_SUBMIT_SELECTORS = [
  ".single-line-search-btn",
  ".bottom-box-right-submit-button",
  ".submit-button-wrapper",
  'button[type="submit"]',
  ".search-icon",
  ".search-btn",
  ".icon-search",
];
const SEARCH_ROOT_SELECTOR =
  "form, header, .textarea-container, .search-input, .search-container, .search-bar, .search-box, .wendian-wrapper";
const NOT_FOUND = { ok: false, error: "search_input_not_found" };

type SearchField = HTMLInputElement | HTMLTextAreaElement;

/** Passes over the header's duplicate of no width, and the near-transparent clones that extensions lay over it. */
export const findSearchInput = (): SearchField | undefined =>
  inSelectorOrder<SearchField>(SEARCH_INPUT_SELECTORS).find(
    (field) =>
      field.getAttribute("aria-hidden") !== "true" &&
      Number(getComputedStyle(field).opacity) >= 0.1 &&
      field.getBoundingClientRect().width >= 120,
  );

export function searchInput() {
  const input = findSearchInput();
  if (!input) return NOT_FOUND;
  const root = input.closest(SEARCH_ROOT_SELECTOR) ?? document;
  const submit = SEARCH_SUBMIT_SELECTORS.map((selector) => $(selector, root) ?? $(selector)).find(
    (control) => control && hasSize(control, 12),
  );
  return { ok: true, input: elementCenter(input), submit: submit ? elementCenter(submit) : null };
}

export function selectSearchInput() {
  const input = findSearchInput();
  if (!input) return NOT_FOUND;
  input.focus();
  if (input.selectionStart === null) return { ok: false, error: "unsupported_search_input" };
  input.setSelectionRange(0, input.value.length);
  return { ok: true, value: input.value };
}

/** The composer keeps a state of its own and may ignore this, which is why typing is tried first. */
export function setSearchInput({ query }: { query: string }) {
  const input = findSearchInput();
  if (!input) return NOT_FOUND;
  input.focus();
  // The prototype's setter, since a framework hides the element's own to tell its writes from the user's.
  Reflect.set(Object.getPrototypeOf(input), "value", query, input);
  input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertReplacementText", data: query }));
  input.dispatchEvent(new Event("change", { bubbles: true }));
  const value = input.value.trim();
  return { ok: value === query.trim(), value };
}

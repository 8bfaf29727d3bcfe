// Reading elements and their text, for every site's page script.

export const $ = <E extends Element = HTMLElement>(selector: string, root: ParentNode = document): NoInfer<E> | null =>
  root.querySelector<E>(selector);

export const $$ = <E extends Element = HTMLElement>(selector: string, root: ParentNode = document): E[] => [
  ...root.querySelectorAll<E>(selector),
];

/** The matches of the first selector, then those of the next, where one query would give document order. */
export const inSelectorOrder = <E extends Element = HTMLElement>(selectors: string[], root: ParentNode = document) =>
  selectors.flatMap((selector) => $$<E>(selector, root));

export function text(node: Node | null | undefined): string {
  const element = node instanceof Document ? node.body : node;
  return ((element as HTMLElement | null | undefined)?.innerText || element?.textContent || "").trim();
}

/** Tidies white space and keeps the line breaks. */
export function norm(value: unknown): string {
  return String(value || "")
    .replaceAll("\u00a0", " ")
    .replace(/[ \t]+\n/g, "\n")
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}

export const normText = (node: Node | null | undefined): string => norm(text(node));

export function isVisible(element: Element | null | undefined): element is Element {
  if (!element) return false;
  const { width, height } = element.getBoundingClientRect();
  if (width <= 0 || height <= 0) return false;
  const style = getComputedStyle(element);
  return style.display !== "none" && style.visibility !== "hidden" && style.opacity !== "0";
}

export const visibleElements = <E extends Element = HTMLElement>(selector: string, root: ParentNode = document): E[] =>
  $$<E>(selector, root).filter(isVisible);

export const anyVisible = (selector: string, root: ParentNode = document): boolean =>
  $$(selector, root).some(isVisible);

/** The first text of a visible match that is not inside `exclude`, trying the selectors in order. */
export function firstVisibleText(selectors: string[], root: ParentNode = document, exclude = ""): string {
  for (const element of inSelectorOrder(selectors, root)) {
    if (!isVisible(element) || (exclude && element.closest(exclude))) continue;
    const found = normText(element);
    if (found) return found;
  }
  return "";
}

/** The first `limit` code points, so that an emoji counts as it does natively. */
export const firstChars = (value: string, limit: number): string => [...value].slice(0, limit).join("");

/** What a field or an editable element holds. */
export function editableText(element: Element | null, limit = 1000): string {
  if (!element) return "";
  const value = "value" in element ? element.value : (element as HTMLElement).innerText || element.textContent;
  return firstChars(String(value ?? "").replaceAll("\r\n", "\n"), limit);
}

export const isDisabled = (element: Element): boolean =>
  Boolean((element as HTMLButtonElement).disabled) || element.getAttribute("aria-disabled") === "true";

// Reading the text of LinkedIn's pages. Every cut counts code points, so that an emoji is never split.
import { firstChars, isVisible as visible } from "../common/dom";
import { inViewport } from "../common/geometry";

const DEFAULT_CUT = 12000;

/** The rendered text of an element, or a string, with its white space tidied and its blank lines dropped. */
export function cleanText(value: unknown, maxLength = 0): string {
  if (maxLength < 0) return "";
  const raw =
    typeof value === "string"
      ? value
      : value instanceof Node
        ? (value as HTMLElement).innerText || value.textContent || ""
        : "";
  const tidied = raw
    .replace(/\u00a0/g, " ")
    .replace(/[ \t]+/g, " ")
    .replace(/\s*\n\s*/g, "\n")
    .trim();
  return firstChars(tidied, maxLength || DEFAULT_CUT);
}

/** The cleaned text split into its lines, each once. */
export function textLines(value: unknown, maxLength = 0): string[] {
  const lines = cleanText(value, maxLength)
    .split("\n")
    .map((line) => line.trim())
    .filter(Boolean);
  return [...new Set(lines)];
}

export const charCount = (value: string): number => [...value].length;

export { visible, inViewport };

export function all<E extends Element = HTMLElement>(root: ParentNode | null | undefined, selector: string): E[] {
  try {
    return root ? [...root.querySelectorAll<E>(selector)] : [];
  } catch {
    return [];
  }
}

/** The first match of the first selector that has one. */
export function firstNode<E extends Element = HTMLElement>(
  root: ParentNode | null | undefined,
  selectors: string[],
): E | null {
  for (const selector of selectors) {
    const found = all<E>(root, selector)[0];
    if (found) return found;
  }
  return null;
}

export const firstText = (root: ParentNode | null | undefined, selectors: string[], maxLength = 0): string =>
  cleanText(firstNode(root, selectors), maxLength);

export function firstNonemptyText(root: ParentNode | null | undefined, selectors: string[], maxLength = 0): string {
  for (const selector of selectors) {
    for (const node of all(root, selector)) {
      const found = cleanText(node, maxLength);
      if (found) return found;
    }
  }
  return "";
}

export function firstVisibleNode(root: ParentNode | null | undefined, selectors: string[]): HTMLElement | null {
  for (const selector of selectors) {
    const found = all(root, selector).find((node) => visible(node));
    if (found) return found;
  }
  return null;
}

export function firstTextMatching(
  root: ParentNode | null | undefined,
  selector: string,
  pattern: RegExp,
  maxLength = 0,
): string {
  for (const node of all(root, selector)) {
    const found = cleanText(node, maxLength);
    if (pattern.test(found)) return found;
  }
  return "";
}

export const anyVisibleMatch = (selectors: string[]): boolean =>
  selectors.some((selector) => all(document, selector).some((node) => visible(node)));

export const anyMatch = (selectors: string[]): boolean => selectors.some((selector) => all(document, selector).length);

/** The one item, so that an ambiguity is never settled by a guess. */
export const sole = <T>(items: T[]): T | null => (items.length === 1 ? items[0]! : null);

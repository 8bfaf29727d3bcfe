// Text as the page shows it, cut to bounded lengths.

export const DEFAULT_TEXT_LIMIT = 12_000;

function renderedText(value: unknown): string {
  if (typeof value === "string") return value;
  if (value instanceof HTMLElement) return value.innerText || value.textContent || "";
  if (value instanceof Element) return value.textContent || "";
  return "";
}

/** Spaces collapsed and blank lines dropped, so that every paragraph break is one line feed. */
export function cleanText(value: unknown, maxLength = 0): string {
  const limit = maxLength || DEFAULT_TEXT_LIMIT;
  if (limit < 0) return "";
  return renderedText(value)
    .replaceAll("\u00a0", " ")
    .replace(/[ \t]+/g, " ")
    .replace(/\s*\n\s*/g, "\n")
    .trim()
    .slice(0, limit);
}

/** The key by which labels such as "For you", "for_you" and "For-You" compare equal. */
export const normalizeLabel = (value: unknown): string =>
  cleanText(value, 80)
    .toLowerCase()
    .replace(/[\s_-]+/g, "");

const UNITS: Record<string, number> = { k: 1e3, m: 1e6, b: 1e9, 万: 1e4, 亿: 1e8 };

/**
 * The first number of a label, with its unit: "1.2K" is 1200 and "3.4万" 34000. A letter that begins a word after a
 * blank is no unit, so "12 Bookmarks" is 12.
 */
export function metric(value: unknown): number | null {
  const text = cleanText(value, 160).replaceAll(",", "");
  const match = /(\d*\.?\d+|\d+\.)(\s*)([kmb万亿])?(\p{L})?/iu.exec(text);
  if (!match) return null;
  const number = Number(match[1]);
  if (!Number.isFinite(number)) return null;
  const [, , blank, unit, next] = match;
  const wordAfterBlank = Boolean(blank) && unit !== undefined && /[kmb]/i.test(unit) && next !== undefined;
  const factor = unit && !wordAfterBlank ? (UNITS[unit.toLowerCase()] ?? 1) : 1;
  return Math.round(number * factor);
}

/** The first `@handle` of a text, lower-cased, or "". */
export const firstHandle = (text: string): string => /@([A-Za-z0-9_]{1,15})/.exec(text)?.[1]?.toLowerCase() ?? "";

/** Lines of cleaned text, trimmed, without the empty ones. */
export const linesOf = (text: string): string[] =>
  text
    .split("\n")
    .map((line) => line.trim())
    .filter(Boolean);

/** An editor's or input's own text, untrimmed and uncollapsed, with its line ends made line feeds. */
export function editableText(node: Element, maxLength = DEFAULT_TEXT_LIMIT): string {
  const value = "value" in node && typeof node.value === "string" ? node.value : renderedText(node);
  return value.replaceAll("\u00a0", " ").replace(/\r\n?/g, "\n").slice(0, maxLength);
}

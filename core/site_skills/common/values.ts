// Addresses, lists and the loosely shaped data that a page keeps.

/** Data of the page's own making, whose shape nothing guarantees. */
export type PageData = any;

/** Absolute against the page, or "". */
export function absUrl(address: unknown): string {
  if (!address) return "";
  try {
    return new URL(String(address), location.href).href;
  } catch {
    return "";
  }
}

/** The first group of the first match, or "". */
export const captured = (value: string, pattern: RegExp): string => pattern.exec(value)?.[1] ?? "";

/** Leaves a malformed escape as it is. */
export const percentDecoded = (value: string): string => guarded(() => decodeURIComponent(value), value);

export const withoutSpaces = (value: string): string => value.replace(/\s+/g, "");

/** The texts that are not empty, each once. */
export const distinct = (values: string[]): string[] => [...new Set(values)].filter(Boolean);

/** The first item with each key. */
export function distinctBy<T>(items: T[], keyOf: (item: T) => string): T[] {
  const seen = new Set<string>();
  return items.filter((item) => !seen.has(keyOf(item)) && seen.add(keyOf(item)));
}

/** The only item, so that an ambiguity is never settled by a guess. */
export const sole = <T>(items: T[]): T | null => (items.length === 1 ? items[0]! : null);

export const isObject = (value: unknown): boolean => typeof value === "object" && value !== null;

/** A list as it is, a single value as a list of one, and nothing as an empty list. */
export const asList = (value: PageData): PageData[] => (Array.isArray(value) ? value : value ? [value] : []);

/** For reading page data, whose getters may throw. */
export function guarded<T>(read: () => T, fallback: T): T {
  try {
    return read();
  } catch {
    return fallback;
  }
}

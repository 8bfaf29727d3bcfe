// The keyword grid and the search panel: which links are results, and what the surface is searching for.
import {
  all,
  cleanText,
  instagramUrl,
  isLoginRoute,
  KEYWORD_SEARCH_PATH,
  mainOrBody,
  postIdentity,
  profileUsername,
  visible,
} from "./site";

const SEARCH_INPUT_LABEL = /(search|搜索|buscar|rechercher|suchen|cerca|検索)/i;

export function searchInput(): HTMLInputElement | null {
  const inputs = all<HTMLInputElement>('input:not([type]), input[type="text"], input[type="search"]').filter(visible);
  const labelled = inputs.find((input) =>
    SEARCH_INPUT_LABEL.test(`${input.getAttribute("placeholder") || ""} ${input.getAttribute("aria-label") || ""}`),
  );
  if (labelled) return labelled;
  return KEYWORD_SEARCH_PATH.test(location.pathname) ? (inputs[0] ?? null) : null;
}

export function resultKind(url: string): string {
  const identity = postIdentity(url);
  if (identity) return identity.kind;
  const path = new URL(url).pathname;
  if (/^\/explore\/tags\//i.test(path)) return "hashtag";
  if (/^\/explore\/locations\//i.test(path)) return "location";
  if (/^\/audio\//i.test(path)) return "audio";
  return profileUsername(url) ? "profile" : "";
}

function resultRoots(): Element[] {
  if (KEYWORD_SEARCH_PATH.test(location.pathname)) return [mainOrBody()];
  const roots: Element[] = all('[role="dialog"]');
  const input = searchInput();
  let node = input?.parentElement ?? null;
  for (let level = 0; node && level < 7; level++, node = node.parentElement) {
    if (node.querySelector("a[href]")) roots.push(node);
  }
  return roots;
}

/** The links of the current search surface, each address once. */
export function resultLinks(): HTMLAnchorElement[] {
  const seen = new Set<string>();
  const links: HTMLAnchorElement[] = [];
  for (const root of resultRoots()) {
    for (const link of all<HTMLAnchorElement>("a[href]", root)) {
      const url = instagramUrl(link.href);
      if (!url || !resultKind(url) || link.closest("footer") || seen.has(url)) continue;
      seen.add(url);
      links.push(link);
    }
  }
  return links;
}

export function searchSurfaceActive(): boolean {
  if (KEYWORD_SEARCH_PATH.test(location.pathname)) return true;
  const input = searchInput();
  return Boolean(input) && (input!.getAttribute("aria-expanded") === "true" || resultLinks().length > 0);
}

export const normalizedQuery = (value: unknown): string =>
  cleanText(value, 1000).toLocaleLowerCase().replace(/\s+/g, " ");

export function currentSearchQuery(): string {
  const query = cleanText(new URL(location.href).searchParams.get("q") || "", 1000);
  if (query) return query;
  if (isLoginRoute()) {
    try {
      const next = new URL(new URL(location.href).searchParams.get("next") || "", location.origin);
      return cleanText(next.searchParams.get("q") || "", 1000);
    } catch {
      return "";
    }
  }
  return cleanText(searchInput()?.value || "", 1000);
}

export function explicitSearchEmpty(): boolean {
  if (!searchSurfaceActive() || resultLinks().length > 0) return false;
  return /(no results found|no results|we couldn't find|未找到结果|没有搜索结果|找不到结果|无搜索结果)/i.test(
    (mainOrBody().textContent || "").slice(0, 12000),
  );
}

declare global {
  interface Window {
    __vemraIgSearchWatch?: { key: string; count: number; at: number };
  }
}

/** How long the surface of `key` has shown `count` items. Another key starts the clock again. */
export function searchResultStability(count: number, key: string): number {
  const now = Date.now();
  const watch = (window.__vemraIgSearchWatch ??= { key, count, at: now });
  if (watch.key !== key || watch.count !== count) Object.assign(watch, { key, count, at: now });
  return now - watch.at;
}

export const SETTLED_MS = 800;

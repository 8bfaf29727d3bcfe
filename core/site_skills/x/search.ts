// Search: its state, the result lists of its five tabs, and the scroll step that pages them.

import {
  X_ORIGIN,
  isSearchPath,
  mediaIdentity,
  profileRoute,
  profileUrl,
  profileUsername,
  searchFilterFromHref,
  type MediaIdentity,
} from "./addresses";
import { firstVisible, inViewport, ownedPoint } from "./geometry";
import { type Args, type Result, pageState, primaryColumn, textArg } from "./page_state";
import { articleIdentity, limitOf, listTweets, tweetArticles } from "./posts";
import { cleanText, linesOf, metric } from "./text";

const SELECTED_TAB = 'a[role="tab"][aria-selected="true"]';

export function activeSearchFilter(): string {
  const selected = firstVisible(document, [SELECTED_TAB]) ?? document.querySelector(SELECTED_TAB);
  return (selected && searchFilterFromHref(selected.getAttribute("href"))) || searchFilterFromHref();
}

function mediaStatusLinks(root: ParentNode = primaryColumn()): { link: Element; identity: MediaIdentity }[] {
  const seen = new Set<string>();
  const links = [];
  for (const link of root.querySelectorAll('a[href*="/status/"]')) {
    const identity = mediaIdentity(link.getAttribute("href"));
    if (!identity || seen.has(identity.id)) continue;
    seen.add(identity.id);
    links.push({ link, identity });
  }
  return links;
}

function searchResultCount(filter: string): number {
  const column = primaryColumn();
  if (filter === "people") return column.querySelectorAll('[data-testid="UserCell"]').length;
  if (filter === "lists") return column.querySelectorAll('[data-testid="listCell"]').length;
  if (filter === "media") return mediaStatusLinks(column).length;
  return tweetArticles(column).length;
}

const searchQuery = (): string => cleanText(new URL(location.href).searchParams.get("q") ?? "", 1_000);

export function sourceSurfaceState(): Result {
  const state = pageState();
  const ids = tweetArticles(primaryColumn())
    .map((article) => articleIdentity(article)?.id)
    .filter((id): id is string => Boolean(id));
  const document_height = Math.max(document.documentElement?.scrollHeight ?? 0, document.body?.scrollHeight ?? 0);
  const scroll_y = Math.max(0, Math.round(scrollY));
  const viewport_height = Math.max(0, Math.round(innerHeight));
  return {
    ...state,
    search_query: searchQuery(),
    profile_username: profileRoute()?.username ?? "",
    result_count: state.page_type === "search" ? searchResultCount(activeSearchFilter()) : state.result_count,
    post_ids: [...new Set(ids)],
    scroll_y,
    viewport_height,
    document_height,
    at_end: viewport_height + scroll_y >= document_height - 8,
  };
}

export function searchState(args: Args): Result {
  const state = pageState();
  const query = searchQuery();
  const expectedQuery = textArg(args, "query", 1_000);
  const expectedFilter = textArg(args, "filter", 40).toLowerCase() || "top";
  const filter = activeSearchFilter();
  const onSearch = isSearchPath();
  const queryMatches = !expectedQuery || expectedQuery.toLowerCase() === query.toLowerCase();
  const filterMatches = filter === expectedFilter;
  const result_count = searchResultCount(expectedFilter);
  const status = !state.ok
    ? state.status
    : !onSearch
      ? "not_search"
      : !queryMatches
        ? "query_mismatch"
        : !filterMatches
          ? "filter_mismatch"
          : result_count > 0
            ? "results"
            : "unhydrated";
  return { ...state, ok: status === "results", status, query, filter, result_count, empty: false };
}

export function searchInputTarget(): Result {
  const input = firstVisible(document, [
    'input[data-testid="SearchBox_Search_Input"]',
    'input[placeholder*="Search" i]',
    'input[aria-label*="Search" i]',
    'input[placeholder*="搜索"]',
    'input[aria-label*="搜索"]',
  ]) as HTMLInputElement | null;
  if (!input || !inViewport(input)) return { ok: false, status: "search_input_not_found", hit_owned: false };
  const value = String(input.value ?? "");
  const point = ownedPoint(input);
  if (!point) return { ok: false, status: "search_input_obscured", hit_owned: false, value };
  return { ok: true, status: "search_input_ready", hit_owned: true, value, ...point };
}

export const searchResults = (args: Args): Result[] => listTweets(args, primaryColumn());

function collectCells(args: Args, selector: string, parse: (cell: Element, position: number) => Result | null) {
  const limit = limitOf(args);
  const viewportOnly = Boolean(args?.viewport_only);
  const keys = new Set<string>();
  const items: Result[] = [];
  for (const cell of primaryColumn().querySelectorAll(selector)) {
    if (items.length >= limit) break;
    if (viewportOnly && !inViewport(cell)) continue;
    const item = parse(cell, items.length + 1);
    const key = String(item?.id || item?.username || item?.url || "");
    if (!item || !key || keys.has(key)) continue;
    keys.add(key);
    items.push(item);
  }
  return items;
}

function firstProfileLink(cell: Element): string {
  for (const link of cell.querySelectorAll("a[href]")) {
    const name = profileUsername(link.getAttribute("href"));
    if (name) return name;
  }
  return "";
}

function parseUserCell(cell: Element, position: number): Result | null {
  const username = firstProfileLink(cell);
  if (!username) return null;
  const handle = `@${username}`;
  const lines = linesOf(cleanText(cell, 2_000)).filter((line) => !/^follow(?:ing)?$/i.test(line));
  const nameAt = lines.findIndex((line) => line.toLowerCase() !== handle && !line.startsWith("@"));
  const display_name = nameAt < 0 ? "" : lines[nameAt]!;
  const bio = lines.filter((line, at) => at !== nameAt && line.toLowerCase() !== handle).join("\n");
  return { username, display_name, bio, url: profileUrl(username), position };
}

function nestedListPath(value: unknown, depth: number): string {
  if (!value || depth > 5) return "";
  if (typeof value === "string") return /\/i\/lists\/\d+/.exec(value)?.[0] ?? "";
  if (typeof value !== "object") return "";
  for (const [key, member] of Object.entries(value)) {
    if (key === "children") continue;
    const found = nestedListPath(member, depth + 1);
    if (found) return found;
  }
  return "";
}

/** List rows are controls without an href: their destination lives in the framework's records of the element. */
function listPath(cell: Element): string {
  const own = Object.keys(cell);
  const props = own.find((key) => key.startsWith("__reactProps"));
  const fromProps = props ? nestedListPath((cell as unknown as Record<string, unknown>)[props], 0) : "";
  if (fromProps) return fromProps;
  const fiberKey = own.find((key) => key.startsWith("__reactFiber"));
  let fiber = fiberKey ? ((cell as unknown as Record<string, unknown>)[fiberKey] as Record<string, unknown>) : null;
  for (let level = 0; fiber && level < 12; level++) {
    const found = nestedListPath(fiber.memoizedProps, 0);
    if (found) return found;
    fiber = fiber.return as Record<string, unknown> | null;
  }
  return "";
}

const MEMBERS = /([\d.,]+)\s*([KMB万亿])?\s*(?:members\b|成员)/i;

function parseListCell(cell: Element, position: number): Result | null {
  const path = listPath(cell);
  const id = /^\/i\/lists\/(\d+)$/.exec(path)?.[1];
  if (!id) return null;
  const nameSpan = [...cell.querySelectorAll("span")].find((span) => !span.closest("a"));
  const members = MEMBERS.exec(cleanText(cell, 1_000));
  return {
    id,
    name: cleanText(nameSpan ?? "", 200),
    members: members ? metric(`${members[1]}${members[2] ?? ""}`) : null,
    owner_username: firstProfileLink(cell),
    url: `${X_ORIGIN}/i/lists/${id}`,
    position,
  };
}

export const searchPeople = (args: Args): Result[] => collectCells(args, '[data-testid="UserCell"]', parseUserCell);

export const searchLists = (args: Args): Result[] => collectCells(args, '[data-testid="listCell"]', parseListCell);

export function searchMedia(args: Args): Result[] {
  const limit = limitOf(args);
  const viewportOnly = Boolean(args?.viewport_only);
  const tiles: Result[] = [];
  for (const { link, identity } of mediaStatusLinks()) {
    if (tiles.length >= limit) break;
    if (viewportOnly && !inViewport(link)) continue;
    tiles.push({
      id: identity.id,
      url: `${X_ORIGIN}/${identity.username}/status/${identity.id}`,
      author: { username: identity.username, url: profileUrl(identity.username) },
      media_type: identity.kind,
      label: cleanText(link, 80),
      position: tiles.length + 1,
    });
  }
  return tiles;
}

const documentHeight = (): number => document.documentElement?.scrollHeight ?? 0;

/** One bounded step of a list, at once: back to the top, a nudge up, or most of a screen down. */
export function scrollList(args: Args): Result {
  const before = scrollY;
  const before_count = tweetArticles().length;
  const step = args?.to_top
    ? -before
    : args?.nudge_up
      ? -Math.max(240, Math.floor(0.35 * innerHeight))
      : Math.max(520, Math.floor(0.82 * innerHeight));
  scrollBy({ top: step, behavior: "instant" });
  return {
    ok: pageState().ok,
    before,
    after: scrollY,
    before_count,
    result_count: tweetArticles().length,
    at_end: innerHeight + scrollY >= documentHeight() - 8,
  };
}

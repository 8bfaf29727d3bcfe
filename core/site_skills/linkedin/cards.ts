// The result cards of a search page, in the classic markup and in the list-item markup.
import { activityId } from "./activity";
import { SEARCH_PATH } from "./addresses";
import { all, cleanText } from "./text";

const RESULT_TYPES = ["people", "content", "companies", "all"];
const TYPE_LINKS: Record<string, string> = {
  people: 'a[href*="/in/"]',
  companies: 'a[href*="/company/"], a[href*="/showcase/"]',
  content: 'a[href*="/posts/"], a[href*="/feed/update/urn:li:"]',
};
TYPE_LINKS.all = Object.values(TYPE_LINKS).join(", ");

const CARD_SELECTORS = [
  "main li.reusable-search__result-container",
  "main .entity-result",
  "main [data-chameleon-result-urn]",
  'main [data-view-name="search-entity-result-universal-template"]',
  'main [role="listitem"]',
];
const CARD_CONTAINER =
  'li.reusable-search__result-container, .entity-result, [data-chameleon-result-urn], [role="listitem"]';
const FALLBACK_LINKS = [
  'main a[href*="/in/"]',
  'main a[href*="/posts/"]',
  'main a[href*="/feed/update/urn:li:"]',
  'main a[href*="/company/"]',
  'main a[href*="/showcase/"]',
].join(", ");
const FALLBACK_CONTAINER = 'li, article, [data-view-name], [data-urn], [role="listitem"]';

export function normalizeResultType(value: unknown): string {
  const type = String(value ?? "all")
    .trim()
    .toLowerCase();
  return RESULT_TYPES.includes(type) ? type : "all";
}

export const onSearchRoute = (): boolean => SEARCH_PATH.test(location.pathname);

export const searchRouteType = (): string => SEARCH_PATH.exec(location.pathname)?.[1]?.toLowerCase() ?? "all";

export const resultLinks = (card: Element, type: string): HTMLAnchorElement[] =>
  all<HTMLAnchorElement>(card, TYPE_LINKS[type] ?? TYPE_LINKS.all!);

function semanticResultCard(card: Element, type: string): boolean {
  if (card.getAttribute("role") !== "listitem") return true;
  if (card.parentElement?.closest('[role="listitem"]')) return false;
  if (type === "content") {
    return (
      /^Feed post$/i.test(cleanText(card.querySelector("h2"), 100)) &&
      !!card.querySelector('[data-testid="expandable-text-box"]')
    );
  }
  return resultLinks(card, type).length > 0;
}

const hasResultIdentity = (card: Element, type: string): boolean =>
  resultLinks(card, type).length > 0 || (type === "content" && activityId("", card) !== "");

/** Of the given type, or of the route's when none is given. */
export function searchResultNodes(type?: unknown): Element[] {
  if (!onSearchRoute()) return [];
  const expected = normalizeResultType(type === undefined || type === null ? searchRouteType() : type);
  const kept = new Set<Element>();
  const keep = (candidate: Element) => {
    if (kept.has(candidate) || candidate.closest("header, nav, aside")) return;
    if (semanticResultCard(candidate, expected) && hasResultIdentity(candidate, expected)) kept.add(candidate);
  };
  for (const selector of CARD_SELECTORS) {
    for (const match of all(document, selector)) keep(match.closest(CARD_CONTAINER) ?? match);
  }
  if (kept.size) return [...kept];
  for (const link of all(document, FALLBACK_LINKS)) keep(link.closest(FALLBACK_CONTAINER) ?? link);
  return [...kept];
}

// Reading a search page: whether it shows the search that was asked for, its result records, and scrolling for more.
import { activityId } from "./activity";
import {
  COMPANY_PATH,
  PROFILE_PATH,
  activityUrl,
  companyIdFromUrl,
  companyLogoUrl,
  linkedInUrl,
  profileIdFromUrl,
  profileImageUrl,
} from "./addresses";
import { normalizeResultType, onSearchRoute, resultLinks, searchResultNodes, searchRouteType } from "./cards";
import { challengeRequired, loginRoute, rateLimited } from "./page_state";
import { postMedia, stripConnectionDegree } from "./post_media";
import { all, charCount, cleanText, firstNonemptyText, firstText, inViewport, visible } from "./text";
import { sleep } from "../common/timing";

const TITLE_SELECTORS = [
  '.entity-result__title-text span[aria-hidden="true"]',
  '[data-anonymize="person-name"]',
  '[data-view-name="search-entity-result-universal-template"] h3',
  "h3",
];
const SUBTITLE_SELECTORS = [
  ".entity-result__primary-subtitle",
  ".entity-result__secondary-subtitle",
  '[data-anonymize="headline"]',
  ".t-14.t-black.t-normal",
];
const SNIPPET_SELECTORS = [
  ".entity-result__summary",
  ".entity-result__content-summary",
  '[data-testid="expandable-text-box"]',
  ".update-components-text",
  '[data-ad-preview="message"]',
];
const NO_RESULTS_SELECTORS = [
  "main .search-reusables__no-results",
  'main [data-test-id*="no-results"]',
  "main .artdeco-empty-state",
];
const NO_RESULTS_TEXT = /no results found|try shortening or rephrasing your search|未找到结果|没有找到结果/i;
const DEGREE_LINE = /^(?:•\s*)?(?:1st|2nd|3rd\+?)$/i;
const FOLLOWERS_LINE = /\b[\d,.]+[KM]?\s+followers?\b/i;
const MUTUAL_LINE = /\bmutual connections?\b/i;
const ACTION_LINE = /^(?:connect|follow|message)$/i;
const DESCRIPTION_LENGTH = 80;
const SCROLL_SETTLE_MS = 350;

interface ResultArguments {
  limit?: number;
  result_type?: string;
  viewport_only?: boolean;
}

const clampedLimit = (value: unknown, fallback: number): number =>
  Math.min(100, Math.max(1, Math.trunc(Number(value) || fallback)));

function resultLink(card: Element, type: string): HTMLAnchorElement | null {
  const links = resultLinks(card, type);
  const named = links.filter((link) => cleanText(link, 500) !== "");
  if (type === "people") {
    const shortest = named.reduce<HTMLAnchorElement | null>(
      (best, link) => (!best || charCount(cleanText(link, 500)) < charCount(cleanText(best, 500)) ? link : best),
      null,
    );
    return shortest ?? links[0] ?? null;
  }
  if (type === "companies") return named[0] ?? links[0] ?? null;
  return links[0] ?? null;
}

function kindOf(url: string): string {
  const path = new URL(url).pathname;
  if (PROFILE_PATH.test(path)) return "profile";
  return COMPANY_PATH.test(path) ? "company" : "post";
}

const FITTING_KIND: Record<string, string> = { people: "profile", content: "post", companies: "company" };

/** The parts of a card's text that are not its title, degree, follower count or buttons. */
function cardLines(card: Element, title: string) {
  const lines = cleanText(card, 5000)
    .split("\n")
    .map((line) => line.trim())
    .filter(Boolean);
  const degree = lines.find((line) => DEGREE_LINE.test(line)) ?? "";
  const followers = lines.find((line) => FOLLOWERS_LINE.test(line)) ?? "";
  const mutual = lines.find((line) => MUTUAL_LINE.test(line)) ?? "";
  const taken = new Set([title, degree, followers, mutual].filter(Boolean));
  const details = lines.filter((line) => !taken.has(line) && !ACTION_LINE.test(line));
  return { degree, followers, mutual, details };
}

function companyPlace(details: string[]): { location: string; description: string } {
  const at = details.findIndex((line, index) => index >= 1 && charCount(line) >= DESCRIPTION_LENGTH);
  let location = "";
  if (at >= 2) location = details.slice(1, at).join(" ");
  else if (at < 0 && details.length === 2) location = details[1]!;
  if (/^page by\b/i.test(location)) location = "";
  return { location, description: at >= 0 ? details[at]! : "" };
}

export function searchResults(args: ResultArguments = {}) {
  const limit = clampedLimit(args?.limit, 25);
  const type = normalizeResultType(args?.result_type);
  const seen = new Set<string>();
  const results = [];
  for (const card of searchResultNodes(type)) {
    if (args?.viewport_only && !inViewport(card)) continue;
    const link = resultLink(card, type);
    let url = linkedInUrl(link?.href || link?.getAttribute("href"));
    if (!url) continue;
    const postId = type === "content" || type === "all" ? activityId(url, card) : "";
    let kind = kindOf(url);
    if (postId) {
      kind = "post";
      url = activityUrl(postId);
    }
    if (type !== "all" && FITTING_KIND[type] !== kind) continue;

    const id =
      kind === "profile"
        ? profileIdFromUrl(url)
        : kind === "company"
          ? companyIdFromUrl(url)
          : postId || activityId(url, card);
    const key = id ? `${kind}:${id}` : url;
    if (seen.has(key)) continue;
    seen.add(key);

    let title = firstText(card, TITLE_SELECTORS, 500);
    if (!title) {
      title =
        kind === "post"
          ? stripConnectionDegree(firstNonemptyText(card, ['a[href*="/in/"][aria-label]', 'a[href*="/in/"]'], 500))
          : cleanText(link, 500);
    }
    let subtitle = firstText(card, SUBTITLE_SELECTORS, 1000);
    let snippet = firstText(card, SNIPPET_SELECTORS, 3000);
    const { degree, followers, mutual, details } = cardLines(card, title);
    let location = "";
    if (kind === "profile") {
      subtitle ||= details[0] ?? "";
      location = details[1] ?? "";
    } else if (kind === "company") {
      subtitle ||= details[0] ?? "";
      const place = companyPlace(details);
      location = place.location;
      snippet ||= place.description;
    }
    results.push({
      kind,
      id,
      url,
      title,
      subtitle,
      snippet,
      image_url: kind === "profile" ? profileImageUrl(card) : kind === "company" ? companyLogoUrl(card) : "",
      media: kind === "post" ? postMedia(card) : [],
      location,
      connection_degree: kind === "profile" ? degree.replace(/^•\s*/, "") : "",
      followers,
      mutual_connections: kind === "profile" ? mutual : "",
      position: results.length,
    });
    if (results.length >= limit) break;
  }
  return results;
}

const normalizedQuery = (value: string): string => value.replace(/\+/g, " ").replace(/\s+/g, " ").trim().toLowerCase();

function explicitlyEmpty(): boolean {
  if (NO_RESULTS_SELECTORS.some((selector) => all(document, selector).some((node) => visible(node)))) return true;
  return NO_RESULTS_TEXT.test(cleanText(document.querySelector("main") ?? document.body, 10000));
}

export function searchState(args: { query?: string; result_type?: string } = {}) {
  const onSearch = onSearchRoute();
  const actualType = onSearch ? searchRouteType() : "";
  const expectedType = normalizeResultType(args?.result_type);
  const params = new URL(location.href).searchParams;
  const actualQuery = params.get("keywords") ?? params.get("q") ?? "";
  const expectedQuery = String(args?.query ?? "").trim();
  const results = searchResults({ limit: 100, result_type: expectedType });
  const empty = results.length === 0 && explicitlyEmpty();
  const challenge = challengeRequired();
  const limited = rateLimited();
  const login = loginRoute();
  const routeMatches = onSearch && (expectedType === "all" || expectedType === actualType);
  const queryMatches = !expectedQuery || normalizedQuery(expectedQuery) === normalizedQuery(actualQuery);
  const hydrated = document.readyState !== "loading" && (results.length > 0 || empty || challenge || limited || login);
  const error = challenge
    ? "challenge_required"
    : limited
      ? "rate_limited"
      : login
        ? "login_required"
        : !onSearch
          ? "wrong_search_route"
          : !routeMatches
            ? "result_type_mismatch"
            : !queryMatches
              ? "query_mismatch"
              : !hydrated
                ? "not_hydrated"
                : "";
  return {
    ok: !error,
    error,
    url: location.href,
    on_search_page: onSearch,
    actual_result_type: actualType,
    expected_result_type: expectedType,
    actual_query: actualQuery,
    expected_query: expectedQuery,
    valid_transition: onSearch && routeMatches && queryMatches,
    hydrated,
    empty,
    result_count: results.length,
    login_required: login,
    challenge_required: challenge,
    rate_limited: limited,
  };
}

const scrollMeasure = () => ({ scroll_y: scrollY, result_count: searchResultNodes().length });

export async function scrollResults(args: { nudge_up?: boolean; to_top?: boolean } = {}) {
  if (!onSearchRoute()) return { ok: false, error: "wrong_search_route", url: location.href };
  const before = scrollMeasure();
  if (args?.to_top) {
    scrollTo({ top: 0, behavior: "auto" });
  } else {
    const step = Math.min(900, Math.max(320, Math.floor(innerHeight * 0.8)));
    scrollBy({ top: args?.nudge_up ? -Math.floor(step / 2) : step, behavior: "auto" });
  }
  await sleep(SCROLL_SETTLE_MS);
  return { ok: true, url: location.href, before, after: scrollMeasure() };
}

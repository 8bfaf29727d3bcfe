// What the page is: its readiness, a sign-in or a challenge, and on the search route whether results have arrived.
import { cardNodes, videoCards } from "./cards";
import { $$, bodyText, challengeRequired, firstVisible, hasUsefulBody, isVisible, loginBlocked, text } from "./readers";

const blankOrThrottled = (): boolean => document.readyState === "loading" || !hasUsefulBody();

const frame = () => ({
  ok: true,
  site: "tiktok",
  url: location.href,
  title: document.title || "",
  ready_state: document.readyState,
});

export function pageState() {
  const hasVideo = Boolean(document.querySelector('video, [data-e2e="browse-video"]'));
  const cardCount = cardNodes().length;
  const loginRequired = loginBlocked(hasVideo || cardCount > 0);
  const profile = firstVisible(['[data-e2e="profile-icon"]', '[data-e2e="nav-profile"]']);
  return {
    ...frame(),
    body_text_len: bodyText().length,
    blank_or_throttled: blankOrThrottled(),
    authenticated: Boolean(profile) && !loginRequired,
    login_required: loginRequired,
    challenge_required: challengeRequired(),
    has_video: hasVideo,
    card_count: cardCount,
  };
}

function visibleSearchInput(): string {
  const input = firstVisible([
    'input[data-e2e="search-user-input"]',
    'input[type="search"]',
    'input[placeholder*="Search" i]',
    'input[aria-label*="Search" i]',
  ]) as HTMLInputElement | null;
  return (input?.value ?? "").trim();
}

const ERROR_PHRASES = /something went wrong|couldn['’]t load|try again|server error|搜索失败|加载失败/i;

function searchError(cardCount: number) {
  if (cardCount > 0) return null;
  const title =
    firstVisible(['[data-e2e="search-error-title"]']) ?? $$('[class*="SearchError"] h2').find(isVisible) ?? null;
  const titleText = text(title);
  if (!title || !titleText) return null;
  const description =
    firstVisible(['[data-e2e="search-error-desc"]']) ?? $$('[class*="SearchError"] p').find(isVisible) ?? null;
  const descriptionText = text(description);
  const explicit = title.getAttribute("data-e2e") === "search-error-title";
  if (!explicit && !ERROR_PHRASES.test(`${titleText} ${descriptionText}`)) return null;
  return { title: titleText, description: descriptionText };
}

const EMPTY_PHRASES = /no results found|couldn't find|try another search|暂无结果|没有找到/i;

function hasNoResults(cardCount: number): boolean {
  if (cardCount > 0) return false;
  const empty = firstVisible([
    '[data-e2e="search-no-results"]',
    '[class*="SearchNoResult"]',
    '[class*="NoResult"]',
    '[class*="EmptyState"]',
  ]);
  return Boolean(empty) && EMPTY_PHRASES.test(text(empty));
}

export function searchState({ query = "" }: { query?: string } = {}) {
  const expected = String(query).trim();
  const visibleQuery = visibleSearchInput();
  const cardCount = videoCards({ limit: 3 }).length;
  const error = searchError(cardCount);
  return {
    ...frame(),
    query: expected,
    visible_query: visibleQuery,
    query_visible: !expected || visibleQuery.localeCompare(expected, undefined, { sensitivity: "accent" }) === 0,
    card_count: cardCount,
    blank_or_throttled: blankOrThrottled(),
    login_required: loginBlocked(cardCount > 0),
    challenge_required: challengeRequired(),
    reason: error ? "search_unavailable" : "",
    search_error: error,
    has_no_results: hasNoResults(cardCount),
  };
}

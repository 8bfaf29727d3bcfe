// Where the tab is, whether it is signed in, and whether the site has stopped us.
import { searchResultNodes, searchRouteType } from "./cards";
import {
  CHALLENGE_PATH,
  COMPANY_PATH,
  FEED_PATH,
  LOGIN_PATH,
  PEOPLE_TAB_PATH,
  POST_PATH,
  PROFILE_PATH,
  SEARCH_PATH,
  canonicalPageUrl,
} from "./addresses";
import { anyMatch, anyVisibleMatch, charCount, cleanText, firstNode, firstText, firstVisibleNode } from "./text";

const CHALLENGE_SELECTORS = [
  "#challenge-dialog-modal-header",
  'iframe[title*="Security Verification"]',
  'iframe[title*="安全验证"]',
  '[data-test-id*="captcha"]',
  '[class*="challenge-dialog"]',
  '[class*="captcha"]',
];
const RATE_LIMIT_SELECTORS = [
  '[data-test-id*="rate-limit"]',
  '[class*="rate-limit"]',
  '[class*="commercial-use-limit"]',
  '[data-test-id*="commercial-use-limit"]',
];
const ERROR_SELECTORS = [
  'main [role="alert"]',
  "main .artdeco-inline-feedback--error",
  "main .error-container",
  "main h1",
];
const RATE_LIMIT_TEXT =
  /too many requests|temporarily restricted|commercial use limit|unusual activity|请求过多|暂时受到限制|商业用途限制/i;
const LOGIN_GATE_SELECTORS = [
  'form[action*="/uas/login"]',
  'form[data-id="sign-in-form"]',
  ".contextual-sign-in-modal",
  ".authwall-sign-in-form",
  ".authwall-join-form__title",
  'a[href*="/login"]',
];
const SIGNED_IN_SELECTORS = [
  ".global-nav__me",
  '[data-control-name="identity_welcome_message"]',
  'a[href*="/mynetwork/"]',
  'a[href*="/messaging/"]',
];
const POST_ROOT_SELECTORS = [
  "article[data-activity-urn]",
  "article[data-featured-activity-urn]",
  "main article.feed-shared-update-v2",
  'main [data-urn^="urn:li:activity:"]',
  "main article",
];
export const COMMENTARY_SELECTORS = [
  '[data-test-id="main-feed-activity-card__commentary"]',
  '[data-testid="expandable-text-box"]',
  ".update-components-text",
  '[data-ad-preview="message"]',
  ".feed-shared-update-v2__description",
];
const ACTOR_SELECTORS = [
  'a[data-tracking-control-name*="feed-actor-name"]',
  ".update-components-actor__name",
  ".feed-shared-actor__name",
  'a[href*="/in/"]',
];
const MEDIA_SELECTORS = [
  ".update-components-image img[src]",
  ".feed-shared-image img[src]",
  ".update-components-video video",
  ".feed-shared-external-video",
  ".document-s-container",
  '[data-test-id*="media"] img[src]',
];

export const loginRoute = (): boolean => LOGIN_PATH.test(location.pathname);
export const loginGatePresent = (): boolean => anyMatch(LOGIN_GATE_SELECTORS);
export const authenticated = (): boolean => anyMatch(SIGNED_IN_SELECTORS);
export const challengeRequired = (): boolean =>
  CHALLENGE_PATH.test(location.pathname) || anyVisibleMatch(CHALLENGE_SELECTORS);

export function postRoot(): HTMLElement | null {
  const found = firstNode(document, POST_ROOT_SELECTORS);
  if (found) return found;
  return (
    firstNode(document, ['main [data-testid="expandable-text-box"]'])?.closest<HTMLElement>('[role="listitem"]') ?? null
  );
}

export function postHasHydratedContent(root: Element | null): boolean {
  if (!root) return false;
  return (
    firstText(root, COMMENTARY_SELECTORS, 200) !== "" ||
    firstText(root, ACTOR_SELECTORS, 200) !== "" ||
    firstNode(root, MEDIA_SELECTORS) !== null
  );
}

export const hasProfileContent = (): boolean =>
  PROFILE_PATH.test(location.pathname) &&
  firstNode(document, ["main h1", "main h2", ".top-card-layout__title", ".pv-text-details__left-panel"]) !== null;

export const hasCompanyContent = (): boolean =>
  COMPANY_PATH.test(location.pathname) && firstNode(document, ["main h1"]) !== null;

function normalContent(resultCount: number): boolean {
  return postHasHydratedContent(postRoot()) || hasProfileContent() || hasCompanyContent() || resultCount > 0;
}

function rateLimitedGiven(resultCount: number): boolean {
  if (anyVisibleMatch(RATE_LIMIT_SELECTORS)) return true;
  if (normalContent(resultCount)) return false;
  return RATE_LIMIT_TEXT.test(cleanText(firstVisibleNode(document, ERROR_SELECTORS), 2000));
}

export const rateLimited = (): boolean => rateLimitedGiven(searchResultNodes().length);

function pageType(): string {
  const path = location.pathname;
  if (SEARCH_PATH.test(path)) return `search_${searchRouteType()}`;
  if (PROFILE_PATH.test(path)) return "profile";
  if (COMPANY_PATH.test(path)) return PEOPLE_TAB_PATH.test(path) ? "company_people" : "company";
  if (POST_PATH.test(path)) return "post";
  if (CHALLENGE_PATH.test(path)) return "challenge";
  if (LOGIN_PATH.test(path)) return "login";
  return FEED_PATH.test(path) ? "feed" : "unknown";
}

export function pageState() {
  const bodyTextLength = charCount(cleanText(document.body, 200000));
  const root = postRoot();
  const postHydrated = postHasHydratedContent(root);
  const profileContent = hasProfileContent();
  const companyContent = hasCompanyContent();
  const resultCount = searchResultNodes().length;
  const challenge = challengeRequired();
  const limited = rateLimitedGiven(resultCount);
  const login = loginRoute();
  const loading = document.readyState === "loading";
  return {
    ok: !challenge && !limited && !login,
    site: "linkedin",
    url: location.href,
    canonical_url: canonicalPageUrl(),
    title: document.title || "",
    page_type: pageType(),
    ready_state: document.readyState,
    body_text_len: bodyTextLength,
    authenticated: authenticated(),
    login_required: login,
    login_gate_present: loginGatePresent(),
    challenge_required: challenge,
    rate_limited: limited,
    content_available: postHydrated || profileContent || companyContent || resultCount > 0,
    result_count: resultCount,
    hydrated: !loading && (bodyTextLength > 20 || challenge || limited),
    blank_or_throttled: loading || (bodyTextLength < 20 && !challenge && !limited),
  };
}

export type PageState = ReturnType<typeof pageState>;

/** The gate that a reading callable reports before anything else, if the page shows one. */
export function gateError(state: PageState = pageState()): string {
  if (state.challenge_required) return "challenge_required";
  if (state.rate_limited) return "rate_limited";
  return state.login_required ? "login_required" : "";
}

/** The same gates, read directly. */
export function directGateError(): string {
  if (challengeRequired()) return "challenge_required";
  if (rateLimited()) return "rate_limited";
  return loginRoute() ? "login_required" : "";
}

export const refusal = (error: string, details: object = {}) => ({ ok: false, error, url: location.href, ...details });

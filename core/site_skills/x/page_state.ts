// The page's surface, its gates, and the signed-in account.

import { isSearchPath, profileRoute, profileUsername, statusIdentity } from "./addresses";
import { firstVisible, targetAt, visible } from "./geometry";
import { tweetArticles } from "./posts";
import { cleanText, firstHandle } from "./text";

export type Args = Record<string, unknown> | undefined;
export type Result = Record<string, unknown>;

export const primaryColumn = (): ParentNode => document.querySelector('[data-testid="primaryColumn"]') ?? document;

export function currentUsername(): string {
  const links = document.querySelectorAll<HTMLAnchorElement>(
    'a[data-testid="AppTabBar_Profile_Link"][href], [data-testid="SideNav_AccountSwitcher_Button"] a[href]',
  );
  for (const link of links) {
    const name = profileUsername(link.getAttribute("href"));
    if (name) return name;
  }
  const switcher = firstVisible(document, ['[data-testid="SideNav_AccountSwitcher_Button"]']);
  return switcher ? firstHandle(cleanText(switcher, 1_000)) : "";
}

export function loginRequired(): boolean {
  if (/^\/i\/(?:flow\/login|jf\/onboarding\/web)/i.test(location.pathname)) return true;
  return (
    firstVisible(document, ['input[autocomplete="username"]', 'input[name="text"]', 'input[type="password"]']) !== null
  );
}

export function challengeRequired(): boolean {
  if (/^\/(?:account\/access|i\/flow\/consent)/i.test(location.pathname)) return true;
  return (
    firstVisible(document, [
      'iframe[title*="captcha" i]',
      '[data-testid*="challenge" i]',
      '[data-testid*="arkose" i]',
    ]) !== null
  );
}

const RATE_LIMIT_TEXTS = ["rate limit exceeded", "try again later", "too many requests", "请求过于频繁", "稍后再试"];

/** A limit's words next to rendered posts are someone's post, not the site's refusal. */
export function rateLimited(): boolean {
  const text = cleanText(document.body, 4_000).toLowerCase();
  return RATE_LIMIT_TEXTS.some((words) => text.includes(words)) && tweetArticles().length === 0;
}

export function pageType(): string {
  if (loginRequired()) return "login";
  if (challengeRequired()) return "challenge";
  if (statusIdentity(location.href)) return "post";
  if (isSearchPath()) return "search";
  if (profileRoute()) return "profile";
  if (location.pathname === "/" || /^\/(?:home|explore)(?:\/|$)/i.test(location.pathname)) return "feed";
  return "unknown";
}

export function pageState(): Result {
  const login_required = loginRequired();
  const challenge_required = challengeRequired();
  const rate_limited = rateLimited();
  const result_count = tweetArticles().length;
  const gated = login_required || challenge_required || rate_limited;
  const hydrated =
    document.readyState !== "loading" &&
    (result_count > 0 || document.querySelector('[data-testid="primaryColumn"]') !== null || gated);
  const status = login_required
    ? "login_required"
    : challenge_required
      ? "challenge_required"
      : rate_limited
        ? "rate_limited"
        : hydrated
          ? "ready"
          : "unhydrated";
  return {
    ok: status === "ready",
    status,
    site: "x",
    url: location.href,
    page_type: pageType(),
    ready_state: document.readyState,
    authenticated: currentUsername() !== "",
    login_required,
    challenge_required,
    rate_limited,
    hydrated,
    result_count,
  };
}

/** The three gate flags that every state result copies. */
export const gateFields = (state: Result): Result => ({
  login_required: state.login_required,
  challenge_required: state.challenge_required,
  rate_limited: state.rate_limited,
});

/** An argument as cleaned text, whatever its type. */
export const textArg = (args: Args, key: string, limit: number): string => {
  const value = args?.[key];
  return typeof value === "string" || typeof value === "number" ? cleanText(String(value), limit) : "";
};

const FOLLOW_CONTROL = /^\d+-(?:follow|unfollow)$/;

export const isFollowControl = (button: Element): boolean =>
  FOLLOW_CONTROL.test(button.getAttribute("data-testid") ?? "");

export interface HeaderFollow {
  ok: boolean;
  status: string;
  username: string;
  following: boolean;
  button?: HTMLElement;
}

/** The profile header's own follow control; those of suggested accounts never count. */
export function headerFollow(username: string): HeaderFollow {
  const buttons = [
    ...primaryColumn().querySelectorAll<HTMLElement>(
      'button[data-testid$="-follow"], button[data-testid$="-unfollow"]',
    ),
  ].filter(
    (button) =>
      isFollowControl(button) &&
      !button.closest('[data-testid="UserCell"]') &&
      (button.getAttribute("aria-label") ?? "").toLowerCase().includes(`@${username}`) &&
      visible(button),
  );
  if (buttons.length !== 1) {
    const status = buttons.length ? "ambiguous_follow_button" : "follow_button_not_found";
    return { ok: false, status, username, following: false };
  }
  const button = buttons[0]!;
  const following = button.getAttribute("data-testid")!.endsWith("-unfollow");
  return { ok: true, status: following ? "following" : "follow_ready", username, following, button };
}

export function homeLinkTarget(): Result {
  const link = document.querySelector('[data-testid="AppTabBar_Home_Link"]');
  if (!link) return { ok: false, status: "home_link_not_found", hit_owned: false };
  return targetAt(link, {}, "home_link_ready", "home_link_not_found");
}

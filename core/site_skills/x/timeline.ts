// Timelines: the home feed and its tabs, people's names in a stream, and the hover card that a name opens.

import { isSearchPath, pathSegments, profileRoute, profileUsername } from "./addresses";
import { targetAt, visible, inViewport } from "./geometry";
import {
  type Args,
  type Result,
  currentUsername,
  gateFields,
  homeLinkTarget,
  isFollowControl,
  pageState,
  primaryColumn,
  textArg,
} from "./page_state";
import { articleIdentity, listTweets, tweetArticles } from "./posts";
import { labelledTabTarget } from "./profile";
import { cleanText, linesOf, metric, normalizeLabel } from "./text";

export function timelineSurface(): string {
  if (location.pathname === "/" || /^\/(?:home|explore)(?:\/|$)/i.test(location.pathname)) return "feed";
  if (isSearchPath()) return "search";
  return profileRoute() ? "profile" : "";
}

export function timelineState(): Result {
  const state = pageState();
  const surface = timelineSurface();
  return {
    ok: surface !== "" && state.ok === true,
    status: surface ? state.status : "not_timeline",
    surface,
    url: location.href,
    path: location.pathname,
    ...gateFields(state),
  };
}

const onHome = (): boolean => /^\/home(?:\/|$)/i.test(location.pathname);

const homeTabs = (): Element[] => [...primaryColumn().querySelectorAll('[role="tab"]')].filter(visible);

export function feedState(args: Args): Result {
  const state = pageState();
  const expected = normalizeLabel(args?.tab ?? "");
  const tabs = homeTabs();
  const selected = tabs.find((tab) => tab.getAttribute("aria-selected") === "true");
  const tab = selected ? cleanText(selected, 80) : "";
  const articles = onHome() ? tweetArticles(primaryColumn()) : [];
  const status = !onHome()
    ? "not_home"
    : !state.ok
      ? state.status
      : !tab
        ? "tab_not_found"
        : expected && normalizeLabel(tab) !== expected
          ? "tab_mismatch"
          : articles.length === 0
            ? "unhydrated"
            : "results";
  return {
    ok: status === "results",
    status,
    tab,
    tabs: tabs.map((candidate) => cleanText(candidate, 80)),
    first_id: (articles[0] && articleIdentity(articles[0])?.id) ?? "",
    result_count: articles.length,
    url: location.href,
    ...gateFields(state),
  };
}

export function feedTabTarget(args: Args): Result {
  const expected = normalizeLabel(args?.tab ?? "");
  if (!expected) return { ok: false, status: "invalid_tab", hit_owned: false };
  if (!onHome()) return { ok: false, status: "not_home", hit_owned: false, url: location.href };
  return labelledTabTarget(homeTabs(), expected, 80);
}

export const feedPosts = (args: Args): Result[] => listTweets(args, primaryColumn());

function streamNameLinks(username: string): Element[] {
  return [...primaryColumn().querySelectorAll('[data-testid="User-Name"] a[href]')].filter(
    (link) =>
      profileUsername(link.getAttribute("href")) === username &&
      !link.closest('[role="dialog"]') &&
      !link.closest('[data-testid="HoverCard"]'),
  );
}

/** Where the pointer must rest for a person's hover card to open. */
export function streamNameTarget(args: Args): Result {
  const username = textArg(args, "username", 40).toLowerCase();
  if (!/^[a-z0-9_]{1,15}$/.test(username)) return { ok: false, status: "invalid_username", hit_owned: false, username };
  if (!timelineSurface()) return { ok: false, status: "not_timeline", hit_owned: false, url: location.href };
  const links = streamNameLinks(username);
  if (!links.length) return { ok: false, status: "name_not_found", hit_owned: false, username };
  const shown = links.find(inViewport);
  if (!shown) return { ok: false, status: "name_not_visible", hit_owned: false, username };
  return targetAt(shown, { username }, "name_ready", "name_obscured");
}

function visibleHoverCards(): Element[] {
  return [...document.querySelectorAll('[data-testid="HoverCard"]')].filter((card) => {
    const { width, height } = card.getBoundingClientRect();
    return visible(card) && width > 40 && height > 40;
  });
}

function hoverCount(card: Element, username: string, kind: string): number | null {
  const pages = kind === "following" ? ["following"] : ["followers", "verified_followers"];
  const link = [...card.querySelectorAll("a[href]")].find((candidate) => {
    const [name, page] = pathSegments(candidate.getAttribute("href"));
    return name?.toLowerCase() === username && pages.includes(page ?? "");
  });
  return link ? metric(link) : null;
}

function hoverBio(card: Element, username: string, displayName: string): string {
  const description = card.querySelector('[data-testid="UserDescription"], [data-testid="UserBio"]');
  const described = description ? cleanText(description, 1_000) : "";
  if (described) return described;
  const dropped = new Set([
    "follow",
    "following",
    "profile summary",
    displayName.toLowerCase(),
    `@${username}`,
    username,
  ]);
  return linesOf(cleanText(card, 4_000))
    .filter((line) => {
      const lower = line.toLowerCase();
      if (dropped.has(lower) || /^(?:followed by |click to follow )/.test(lower)) return false;
      if (/^[\d,.]+$/.test(line)) return false;
      return !(/follow(?:ers|ing)/.test(lower) && /\d/.test(line));
    })
    .slice(0, 4)
    .join("\n");
}

export function hoverCardState(args: Args): Result {
  const username = textArg(args, "username", 40).toLowerCase();
  const cards = visibleHoverCards();
  if (cards.length !== 1) {
    return { ok: false, status: cards.length ? "ambiguous_hover_card" : "hover_card_not_found", username };
  }
  const card = cards[0]!;
  const links = [...card.querySelectorAll("a[href]")].filter(
    (link) => profileUsername(link.getAttribute("href")) === username,
  );
  if (!links.length) return { ok: false, status: "wrong_hover_card", username };
  const nameLink = links.find((link) => !cleanText(link, 80).startsWith("@"));
  const display_name = nameLink ? cleanText(nameLink, 80) : "";
  const controls = [...card.querySelectorAll("button")].filter(isFollowControl);
  const control = controls.length === 1 ? controls[0]! : null;
  const following = control !== null && control.getAttribute("data-testid")!.endsWith("-unfollow");
  const follow_status = !controls.length
    ? "follow_button_not_found"
    : !control
      ? "ambiguous_follow_button"
      : !(control.getAttribute("aria-label") ?? "").toLowerCase().includes(`@${username}`)
        ? "wrong_follow_button"
        : following
          ? "following"
          : "follow_ready";
  return {
    ok: true,
    status: "hover_card_ready",
    username,
    display_name,
    bio: hoverBio(card, username, display_name),
    following_count: hoverCount(card, username, "following"),
    followers_count: hoverCount(card, username, "followers"),
    following,
    follow_status,
    actor: currentUsername(),
  };
}

/** A rest for the pointer away from every name, so that a hover card closes. */
export function hoverDismissTarget(): Result {
  const home = homeLinkTarget();
  if (!home.ok) return { ok: false, status: "dismiss_point_not_found", hit_owned: false };
  return { ...home, status: "dismiss_ready" };
}

export function hoverCardPresence(): Result {
  const count = visibleHoverCards().length;
  return { ok: count === 0, status: count > 0 ? "hover_card_open" : "hover_card_closed", count };
}

// Profiles, the side navigation, and the signed-in account's followers.

import { RESERVED, isUsername, pathSegments, profileRoute, profileUrl, profileUsername, xUrl } from "./addresses";
import { targetAt, visible } from "./geometry";
import {
  type Args,
  type Result,
  currentUsername,
  gateFields,
  headerFollow,
  isFollowControl,
  pageState,
  primaryColumn,
  textArg,
} from "./page_state";
import { limitOf, listTweets, parseTweet, replyTargets, tweetArticles } from "./posts";
import { scrollList } from "./search";
import { cleanText, firstHandle, linesOf, metric, normalizeLabel } from "./text";

const EMPTY_TIMELINE =
  /No (?:posts|reposts|replies|likes|media)|hasn.?t (?:posted|reposted|liked)|还没有|没有转发|没有回复|没有喜欢/i;

function countLink(root: ParentNode, username: string, kind: string): number | null {
  const link = [...root.querySelectorAll("a[href]")].find((candidate) => {
    const [name, page, ...rest] = pathSegments(candidate.getAttribute("href"));
    return rest.length === 0 && name?.toLowerCase() === username && page === kind;
  });
  return link ? metric(cleanText(link, 200)) : null;
}

export function profileDetail(): Result {
  const route = profileRoute();
  const page_state = pageState();
  if (!route) return { ok: false, status: "not_profile", url: location.href, page_state };
  const root: ParentNode =
    document.querySelector('[data-testid="primaryColumn"]') ?? document.querySelector("main") ?? document;
  const header = root.querySelector('[data-testid="UserName"]');
  const description = root.querySelector('[data-testid="UserDescription"]');
  const follow = headerFollow(route.username);
  const posts = tweetArticles(root).length;
  const ready = header !== null && (posts > 0 || EMPTY_TIMELINE.test(cleanText(root, 4_000)));
  const status = !page_state.ok ? page_state.status : ready ? "profile" : "unhydrated";
  return {
    ok: page_state.ok === true && ready,
    status,
    id: route.username,
    username: route.username,
    tab: route.tab,
    display_name: linesOf(cleanText(header ?? "", 1_000)).find((line) => !line.startsWith("@")) ?? "",
    bio: cleanText(description ?? "", 5_000),
    followers: countLink(root, route.username, "followers"),
    following: countLink(root, route.username, "following"),
    viewer_following: follow.ok ? follow.following : null,
    url: xUrl(location.href),
    visible_post_count: tweetArticles(primaryColumn()).length,
    page_state,
  };
}

export const profilePosts = (args: Args): Result[] => listTweets(args, primaryColumn());

export const scrollPosts = scrollList;

const NAV_LINKS: Record<string, string> = {
  notifications: "AppTabBar_Notifications_Link",
  profile: "AppTabBar_Profile_Link",
  home: "AppTabBar_Home_Link",
};

export function navLinkTarget(args: Args): Result {
  const name = textArg(args, "name", 40).toLowerCase();
  const testId = NAV_LINKS[name];
  if (!testId) return { ok: false, status: "invalid_nav", name, hit_owned: false };
  const link = document.querySelector(`[data-testid="${testId}"]`);
  const username = name === "profile" && link ? profileUsername(link.getAttribute("href")) : "";
  if (!link) return { ok: false, status: "nav_not_found", name, username, hit_owned: false };
  return targetAt(link, { name, username }, "nav_ready", "nav_not_found");
}

// Notifications.

const onNotifications = (): boolean => /^\/notifications\/?$/i.test(location.pathname);

const notificationArticles = (): HTMLElement[] => [
  ...primaryColumn().querySelectorAll<HTMLElement>('article[data-testid="tweet"], article[data-testid="notification"]'),
];

const notificationsTabs = (): Element[] =>
  onNotifications() ? [...primaryColumn().querySelectorAll('[role="tab"]')].filter(visible) : [];

function notificationKind(article: Element): string {
  if (article.getAttribute("data-testid") === "notification" || !article.querySelector('a[href*="/status/"]')) {
    const text = cleanText(article, 800).toLowerCase();
    if (text.includes("followed you")) return "follow";
    if (/\bliked\b/.test(text)) return "like";
    return "other";
  }
  return replyTargets(article).length ? "reply" : "mention";
}

function avatarUsernames(article: Element): string[] {
  const names = [...article.querySelectorAll('[data-testid^="UserAvatar-Container-"]')]
    .map((avatar) => avatar.getAttribute("data-testid")!.slice("UserAvatar-Container-".length).toLowerCase())
    .filter(isUsername);
  return [...new Set(names)].slice(0, 30);
}

const selectedLabel = (tabs: Element[], limit: number): string => {
  const selected = tabs.find((tab) => tab.getAttribute("aria-selected") === "true");
  return selected ? cleanText(selected, limit) : "";
};

export function notificationsState(args: Args): Result {
  const state = pageState();
  const tabs = notificationsTabs();
  const expected = normalizeLabel(args?.tab ?? "");
  const tab = selectedLabel(tabs, 40);
  const status = !onNotifications()
    ? "not_notifications"
    : !state.ok
      ? state.status
      : !tab
        ? "tab_not_found"
        : expected && normalizeLabel(tab) !== expected
          ? "tab_mismatch"
          : "results";
  return {
    ok: status === "results",
    status,
    tab,
    tabs: tabs.map((candidate) => cleanText(candidate, 40)),
    result_count: onNotifications() ? notificationArticles().length : 0,
    actor: currentUsername(),
    url: location.href,
    ...gateFields(state),
  };
}

/** One tab among several whose labels are compared by their keys. */
export function labelledTabTarget(tabs: Element[], expected: string, limit: number): Result {
  const labels = tabs.map((tab) => cleanText(tab, limit));
  const matching = tabs.filter((tab) => normalizeLabel(tab) === expected);
  if (matching.length !== 1) {
    return { ok: false, status: matching.length ? "ambiguous_tab" : "tab_not_found", hit_owned: false, tabs: labels };
  }
  const tab = matching[0]!;
  const fields = { tab: cleanText(tab, limit), selected: tab.getAttribute("aria-selected") === "true" };
  return targetAt(tab, fields, "tab_ready", "tab_obscured");
}

export function notificationsTabTarget(args: Args): Result {
  const expected = normalizeLabel(args?.tab ?? "");
  if (!expected) return { ok: false, status: "invalid_tab", hit_owned: false };
  if (!onNotifications()) return { ok: false, status: "not_notifications", hit_owned: false, url: location.href };
  return labelledTabTarget(notificationsTabs(), expected, 40);
}

export function notificationItems(args: Args): Result[] {
  const limit = limitOf(args, 20);
  const actor = currentUsername();
  const taken = new Set<string>();
  const items: Result[] = [];
  notificationArticles().some((article, index) => {
    const position = index + 1;
    const kind = notificationKind(article);
    const accounts = avatarUsernames(article);
    const published_at = article.querySelector("time[datetime]")?.getAttribute("datetime") ?? "";
    const post = kind === "reply" || kind === "mention" ? parseTweet(article, position) : null;
    const id = post ? (post.id as string) : `${kind}:${published_at}:${accounts.join(",")}`;
    if (id.endsWith(":") || taken.has(id)) return false;
    taken.add(id);
    const first = accounts[0] ?? "";
    const record = post ?? {
      ok: true,
      kind,
      id,
      url: "",
      author: { username: first, display_name: "", url: profileUrl(first) },
      text: cleanText(article, 1_000),
      published_at,
    };
    items.push({
      ...record,
      kind,
      id,
      liked: article.querySelector('[data-testid="unlike"]') !== null,
      replying_to: post ? replyTargets(article) : [],
      accounts,
      actor,
      position,
    });
    return items.length >= limit;
  });
  return items;
}

// Followers.

function followersUsername(): string {
  const [name = "", page = "", ...rest] = pathSegments(location.href);
  if (rest.length || page.toLowerCase() !== "followers") return "";
  return isUsername(name.toLowerCase()) ? name.toLowerCase() : "";
}

function followerPath(link: Element, actor: string): string {
  const [name, page, ...rest] = pathSegments(link.getAttribute("href"));
  return !rest.length && page && name?.toLowerCase() === actor ? page.toLowerCase() : "";
}

export function followersState(): Result {
  const state = pageState();
  const username = followersUsername();
  const result_count = username ? primaryColumn().querySelectorAll('[data-testid="UserCell"]').length : 0;
  const status = !username ? "not_followers" : !state.ok ? state.status : result_count === 0 ? "unhydrated" : "results";
  return {
    ok: status === "results",
    status,
    username,
    result_count,
    actor: currentUsername(),
    url: location.href,
    ...gateFields(state),
  };
}

/** The count on the signed-in profile; on X it opens Verified Followers. */
export function followersLinkTarget(): Result {
  const actor = currentUsername();
  if (!actor) return { ok: false, status: "actor_not_found", hit_owned: false };
  const link = [...document.querySelectorAll("a[href]")].find(
    (candidate) =>
      visible(candidate) &&
      candidate.getAttribute("role") !== "tab" &&
      /followers|粉丝/i.test(cleanText(candidate, 40)) &&
      followerPath(candidate, actor).endsWith("followers"),
  );
  if (!link) return { ok: false, status: "followers_link_not_found", username: actor, hit_owned: false };
  return targetAt(link, { username: actor }, "followers_link_ready", "followers_link_not_found");
}

export function followersTabTarget(): Result {
  const actor = currentUsername();
  if (!actor) return { ok: false, status: "actor_not_found", hit_owned: false };
  const tabs = [...primaryColumn().querySelectorAll('a[role="tab"][href]')].filter(
    (tab) => visible(tab) && followerPath(tab, actor) === "followers",
  );
  if (tabs.length !== 1) {
    const status = tabs.length ? "ambiguous_tab" : "tab_not_found";
    return { ok: false, status, username: actor, hit_owned: false };
  }
  const tab = tabs[0]!;
  const fields = { username: actor, selected: tab.getAttribute("aria-selected") === "true" };
  return targetAt(tab, fields, "tab_ready", "tab_obscured");
}

export function followBackCandidates(args: Args): Result[] {
  const limit = limitOf(args, 20);
  if (!followersUsername()) return [];
  const taken = new Set<string>();
  const candidates: Result[] = [];
  for (const row of primaryColumn().querySelectorAll('[data-testid="UserCell"]')) {
    if (candidates.length >= limit) break;
    const text = cleanText(row, 2_000);
    const username = firstHandle(text);
    if (!username || taken.has(username) || RESERVED.has(username)) continue;
    const control = [...row.querySelectorAll("button")].find(isFollowControl);
    if (!control || control.getAttribute("data-testid")!.endsWith("-unfollow")) continue;
    const label = cleanText(control, 40).toLowerCase();
    if (!label.includes("follow back") && !label.includes("回关")) continue;
    taken.add(username);
    candidates.push({
      id: username,
      username,
      display_name: linesOf(text).find((line) => !line.startsWith("@") && !/follow/i.test(line)) ?? "",
      bio: cleanText(row.querySelector('[data-testid="UserDescription"]') ?? "", 500),
      follows_you: /follows you|关注了你/i.test(text),
      following: false,
      position: candidates.length + 1,
    });
  }
  return candidates;
}

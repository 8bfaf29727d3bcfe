// Where a write would click: controls located and measured, never pressed.

import { profileRoute, statusIdentity } from "./addresses";
import { ownedPoint, visible } from "./geometry";
import { type Args, type Result, currentUsername, headerFollow, isFollowControl } from "./page_state";
import { articleIdentity, tweetArticles } from "./posts";
import { cleanText } from "./text";
import { hoverCardState } from "./timeline";

const expectedPostId = (args: Args): string => cleanText(String(args?.post_id ?? args?.id ?? ""), 100);

/** The active post's own Like control; one inside a quoted post belongs to that post. */
export function likeTarget(args: Args): Result {
  const expected = expectedPostId(args);
  const failure = (status: string, fields: object = {}) => ({
    ok: false,
    status,
    hit_owned: false,
    liked: false,
    ...fields,
  });
  if (!/^\d+$/.test(expected)) return failure("invalid_post_id");
  const identity = statusIdentity(location.href);
  if (!identity) return failure("not_post");
  if (identity.id !== expected) return failure("wrong_post");
  const article = tweetArticles().find((candidate) => articleIdentity(candidate)?.id === expected);
  if (!article) return failure("post_unavailable", { post_id: expected });
  const controls = [...article.querySelectorAll('[data-testid="like"], [data-testid="unlike"]')].filter(
    (control) => !control.closest('[data-testid="quoteTweet"]') && visible(control),
  );
  if (controls.length !== 1) {
    return failure(controls.length ? "ambiguous_like_button" : "like_button_not_found", { post_id: expected });
  }
  const control = controls[0]!;
  const liked = control.getAttribute("data-testid") === "unlike";
  const actor = currentUsername();
  const point = ownedPoint(control);
  if (!point) return failure("like_button_obscured", { post_id: expected, liked, actor });
  const status = liked ? "liked" : "like_ready";
  return { ok: true, status, post_id: expected, liked, actor, text: cleanText(control, 80), hit_owned: true, ...point };
}

const followState = (button: Element): boolean => button.getAttribute("data-testid")!.endsWith("-unfollow");

/** The profile header's own Follow control for the requested account; suggestion rows never count. */
export function followTarget(args: Args): Result {
  const username = cleanText(String(args?.username ?? ""), 40)
    .replace(/^@/, "")
    .toLowerCase();
  const failure = (status: string, fields: object = {}) => ({
    ok: false,
    status,
    hit_owned: false,
    following: false,
    ...fields,
  });
  if (!/^[a-z0-9_]{1,15}$/.test(username)) return failure("invalid_username");
  const route = profileRoute();
  if (!route) return failure("not_profile");
  if (route.username !== username) return failure("wrong_profile");
  const header = headerFollow(username);
  if (!header.ok || !header.button) return failure(header.status, { username });
  const actor = currentUsername();
  const point = ownedPoint(header.button);
  if (!point) return failure("follow_button_obscured", { username, following: header.following, actor });
  const text = cleanText(header.button, 80);
  return {
    ok: true,
    status: header.status,
    username,
    following: header.following,
    actor,
    text,
    hit_owned: true,
    ...point,
  };
}

/** The Follow control inside the one visible hover card of the account. */
export function hoverFollowTarget(args: Args): Result {
  const card = hoverCardState(args);
  if (!card.ok) return card;
  const username = card.username as string;
  if (card.follow_status !== "following" && card.follow_status !== "follow_ready") {
    return { ok: false, status: card.follow_status, hit_owned: false, username, following: false };
  }
  const shown = [...document.querySelectorAll('[data-testid="HoverCard"]')].find(visible)!;
  const button = [...shown.querySelectorAll("button")].find(isFollowControl)!;
  const following = followState(button);
  const point = ownedPoint(button);
  if (!point) return { ok: false, status: "follow_button_obscured", hit_owned: false, username, following };
  const status = following ? "following" : "follow_ready";
  return {
    ok: true,
    status,
    username,
    following,
    actor: card.actor,
    text: cleanText(button, 40),
    hit_owned: true,
    ...point,
  };
}

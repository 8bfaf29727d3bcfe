// Where a write would click: controls located and measured, never pressed.

import { statusIdentity } from "./addresses";
import { ownedPoint, visible } from "./geometry";
import { type Args, type Result, currentUsername } from "./page_state";
import { articleIdentity, tweetArticles } from "./posts";
import { cleanText } from "./text";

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

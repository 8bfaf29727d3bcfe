// A reply from a timeline: the reply icon of a post in the stream, and the reply overlay that it opens over the
// timeline, located and read but never pressed.

import { inViewport, ownedPoint, visible } from "./geometry";
import { type Args, type Result, currentUsername, primaryColumn, textArg } from "./page_state";
import { focusedIn, isDisabled, raisedToButton } from "./compose";
import { articleIdentity, parseAuthor, parseTweet, tweetArticles } from "./posts";
import { cleanText, editableText } from "./text";
import { timelineSurface } from "./timeline";

const EDITOR = '[data-testid="tweetTextarea_0"][contenteditable="true"]';
const SUBMIT = '[data-testid="tweetButton"], [data-testid="tweetButtonInline"]';
const QUOTED = '[data-testid="quoteTweet"]';
const DRAFT_LIMIT = 10_000;
const POST_TEXT_LIMIT = 30_000;

const outsideDialogs = (node: Element): boolean => !node.closest('[role="dialog"]');

const streamArticles = (): HTMLElement[] => tweetArticles(primaryColumn()).filter(outsideDialogs);

/** The one post of the stream with the id; none when it is missing or drawn twice. */
function streamArticle(postId: string): HTMLElement | null {
  const found = streamArticles().filter((article) => articleIdentity(article)?.id === postId);
  return found.length === 1 ? found[0]! : null;
}

/** The post's own reply icon, in view or not; a quoted post's belongs to that post. */
const articleReplyButton = (article: Element): Element | null =>
  [...article.querySelectorAll('[data-testid="reply"]')].find((icon) => !icon.closest(QUOTED)) ?? null;

export function streamReplyTarget(args: Args): Result {
  const post_id = textArg(args, "post_id", 40) || textArg(args, "id", 40);
  const failure = (status: string, fields: object = {}) => ({ ok: false, status, hit_owned: false, ...fields });
  if (!/^\d+$/.test(post_id)) return failure("invalid_post_id");
  const surface = timelineSurface();
  if (!surface) return failure("not_timeline", { url: location.href });
  const article = streamArticle(post_id);
  if (!article) return failure("post_not_found", { post_id, surface });
  const icon = articleReplyButton(article);
  if (!icon) return failure("reply_button_not_found", { post_id, surface });
  if (!inViewport(icon)) return failure("reply_button_not_visible", { post_id, surface });
  const point = ownedPoint(icon);
  const post = parseTweet(article);
  if (!point || !post) return failure("reply_button_obscured", { post_id, surface });
  return {
    ok: true,
    status: "reply_ready",
    post_id,
    surface,
    username: (post.author as Result).username,
    text: post.text,
    published_at: post.published_at,
    actor: currentUsername(),
    hit_owned: true,
    ...point,
  };
}

function visibleDialogs(): Element[] {
  return [...document.querySelectorAll('[role="dialog"]')].filter((dialog) => {
    const { width, height } = dialog.getBoundingClientRect();
    return visible(dialog) && width > 40 && height > 40;
  });
}

type Found<T> = T | { failure: string };

function singleDialog(): Found<{ dialog: Element }> {
  const dialogs = visibleDialogs();
  if (dialogs.length !== 1) return { failure: dialogs.length ? "ambiguous_reply_overlay" : "reply_overlay_not_found" };
  return { dialog: dialogs[0]! };
}

/** The overlay, when the post that it quotes is the expected one; it may show that post's text cut short. */
function overlayDialog(args: Args): Found<{ dialog: Element; author: string }> {
  const single = singleDialog();
  if ("failure" in single) return single;
  const expectedUser = textArg(args, "username", 40).toLowerCase();
  const expectedText = textArg(args, "text", POST_TEXT_LIMIT);
  const expectedTime = textArg(args, "published_at", 80);
  const post = single.dialog.querySelector('[data-testid="tweet"]');
  const author = post ? (parseAuthor(post, { username: "", id: "" }).username as string) : "";
  const text = cleanText(post?.querySelector('[data-testid="tweetText"]') ?? "", POST_TEXT_LIMIT);
  const time = post?.querySelector("time[datetime]")?.getAttribute("datetime") ?? "";
  const wrong =
    !post ||
    !expectedUser ||
    author !== expectedUser ||
    (expectedTime !== "" && time !== "" && expectedTime !== time) ||
    !text ||
    (expectedText !== "" && expectedText !== text && !expectedText.startsWith(text));
  return wrong ? { failure: "wrong_reply_target" } : { dialog: single.dialog, author };
}

function overlayEditor(args: Args): Found<{ dialog: Element; author: string; editor: Element }> {
  const found = overlayDialog(args);
  if ("failure" in found) return found;
  const editors = [...found.dialog.querySelectorAll(EDITOR)].filter(inViewport);
  if (editors.length !== 1) return { failure: editors.length ? "ambiguous_reply_editor" : "reply_editor_not_found" };
  return { ...found, editor: editors[0]! };
}

export function overlayReplyEditorTarget(args: Args): Result {
  const found = overlayEditor(args);
  if ("failure" in found) return { ok: false, status: found.failure, hit_owned: false };
  const point = ownedPoint(found.editor);
  if (!point) return { ok: false, status: "reply_editor_obscured", hit_owned: false, username: found.author };
  return { ok: true, status: "reply_editor_ready", username: found.author, hit_owned: true, ...point };
}

export function overlayReplyDraftState(args: Args): Result {
  const found = overlayEditor(args);
  if ("failure" in found) return { ok: false, status: found.failure, value: "" };
  return {
    ok: true,
    status: "reply_editor_ready",
    username: found.author,
    focused: focusedIn(found.editor),
    value: editableText(found.editor, DRAFT_LIMIT),
  };
}

export function overlayReplySubmitTarget(args: Args): Result {
  const found = overlayEditor(args);
  if ("failure" in found) return { ok: false, status: found.failure, hit_owned: false };
  const buttons = [
    ...new Set([...found.dialog.querySelectorAll(SUBMIT)].map(raisedToButton).filter((button) => inViewport(button))),
  ];
  if (buttons.length !== 1) {
    const status = buttons.length ? "ambiguous_reply_submit" : "reply_submit_not_found";
    return { ok: false, status, hit_owned: false, username: found.author };
  }
  const button = buttons[0]!;
  const disabled = isDisabled(button);
  const point = ownedPoint(button);
  const status = disabled ? "reply_submit_disabled" : point ? "reply_submit_ready" : "reply_submit_obscured";
  const fields = { status, username: found.author, text: cleanText(button, 40), disabled, hit_owned: Boolean(point) };
  return { ok: !disabled && Boolean(point), ...fields, ...point };
}

export function overlayCloseTarget(): Result {
  const single = singleDialog();
  if ("failure" in single) return { ok: false, status: single.failure, hit_owned: false };
  const close = single.dialog.querySelector('[data-testid="app-bar-close"]');
  if (!inViewport(close)) return { ok: false, status: "overlay_close_not_found", hit_owned: false };
  const point = ownedPoint(close);
  if (!point) return { ok: false, status: "overlay_close_obscured", hit_owned: false };
  return { ok: true, status: "overlay_close_ready", hit_owned: true, ...point };
}

/** Whether the overlay has gone and the page is back on the timeline path that it was opened from. */
export function overlayClosed(args: Args): Result {
  const expected = textArg(args, "path", 200);
  const path = location.pathname;
  const dialogs = visibleDialogs().length;
  const status = /graduated-access/i.test(path + location.search)
    ? "graduated_access"
    : dialogs > 0 || /\/compose\/(?:post|reply)/i.test(path)
      ? "overlay_open"
      : !expected || expected !== path
        ? "left_timeline"
        : "returned";
  return { ok: status === "returned", status, url: location.href, path, dialogs };
}

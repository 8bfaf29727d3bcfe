// The reply editor under the open post, located and read for a reply, and the replies it made, found again.

import { statusIdentity } from "./addresses";
import { elementCenter, inViewport, ownedPoint, visible } from "./geometry";
import { type Args, type Result, currentUsername, textArg } from "./page_state";
import { activePostArticle } from "./post";
import { articleIdentity, parseTweet, replyTargets, tweetArticles } from "./posts";
import { focusedIn, isDisabled, raisedToButton } from "./compose";
import { cleanText, editableText } from "./text";

const REGION = '[aria-label*="conversation" i], [aria-label*="对话"], section[role="region"], [role="region"]';
const EDITOR = '[data-testid="tweetTextarea_0"][contenteditable="true"], [role="textbox"][contenteditable="true"]';
const SUBMIT = '[data-testid="tweetButtonInline"], [data-testid="tweetButton"]';
const SUBMIT_IDS = new Set(["tweetButtonInline", "tweetButton"]);
const MAX_ANCESTORS = 40;
const TEXT_LIMIT = 10_000;

const isDigits = (id: string): boolean => /^\d+$/.test(id);

interface Context {
  id: string;
  article: HTMLElement;
  region: Element;
}

function replyContext(args: Args): Context | { failure: string } {
  const id = textArg(args, "post_id", 100) || textArg(args, "id", 100);
  if (!isDigits(id)) return { failure: "invalid_post_id" };
  const identity = statusIdentity(location.href);
  if (!identity) return { failure: "not_post" };
  if (identity.id !== id) return { failure: "wrong_post" };
  const article = activePostArticle();
  const region = article?.closest(REGION);
  if (!article || !region) return { failure: "conversation_not_found" };
  return { id, article, region };
}

function replyEditor(args: Args): (Context & { editor: Element }) | { failure: string } {
  const context = replyContext(args);
  if ("failure" in context) return context;
  const editors = [...document.querySelectorAll(EDITOR)].filter(
    (editor) =>
      inViewport(editor) &&
      context.region.contains(editor) &&
      !editor.closest('[role="dialog"]') &&
      editor.getAttribute("aria-disabled") !== "true",
  );
  if (editors.length !== 1) return { failure: editors.length ? "ambiguous_reply_editor" : "reply_editor_not_found" };
  return { ...context, editor: editors[0]! };
}

export function replyEditorTarget(args: Args): Result {
  const found = replyEditor(args);
  if ("failure" in found) return { ok: false, status: found.failure, hit_owned: false };
  const point = ownedPoint(found.editor);
  if (!point) return { ok: false, status: "reply_editor_obscured", hit_owned: false, post_id: found.id };
  return { ok: true, status: "reply_editor_ready", post_id: found.id, hit_owned: true, ...point };
}

export function replyDraftState(args: Args): Result {
  const found = replyEditor(args);
  if ("failure" in found) return { ok: false, status: found.failure, value: "" };
  return {
    ok: true,
    status: "reply_editor_ready",
    post_id: found.id,
    focused: focusedIn(found.editor),
    value: editableText(found.editor, TEXT_LIMIT),
  };
}

/** The inline Reply control sits about twenty levels above its editor, in the nearest ancestor that holds one. */
function inlineReplyButton(editor: Element, region: Element): Element | null {
  let ancestor = editor.parentElement;
  for (let depth = 0; ancestor && ancestor !== region && depth < MAX_ANCESTORS; depth++) {
    const matches = [...ancestor.querySelectorAll(SUBMIT)];
    if (matches.length) {
      const found = matches.find((node) => {
        const button = raisedToButton(node);
        const id = node.getAttribute("data-testid") ?? button.getAttribute("data-testid") ?? "";
        return SUBMIT_IDS.has(id) && visible(button);
      });
      return found ? raisedToButton(found) : null;
    }
    ancestor = ancestor.parentElement;
  }
  return null;
}

export function replySubmitTarget(args: Args): Result {
  const found = replyEditor(args);
  if ("failure" in found) return { ok: false, status: found.failure, hit_owned: false };
  const button = inlineReplyButton(found.editor, found.region);
  if (!button || !inViewport(button)) {
    return { ok: false, status: "reply_submit_not_found", hit_owned: false, post_id: found.id };
  }
  const disabled = isDisabled(button);
  const point = ownedPoint(button);
  const status = disabled ? "reply_submit_disabled" : point ? "reply_submit_ready" : "reply_submit_obscured";
  const fields = { status, post_id: found.id, text: cleanText(button, 100), disabled, hit_owned: Boolean(point) };
  return { ok: !disabled && Boolean(point), ...fields, ...(point ?? elementCenter(button)) };
}

/** Replies by the signed-in account with exactly the text, in the open post's conversation. */
export function renderedReplyState(args: Args): Result {
  const expected = textArg(args, "text", TEXT_LIMIT);
  const id = textArg(args, "post_id", 100) || textArg(args, "id", 100);
  const failure = (status: string) => ({ ok: false, status, visible: false, count: 0, ids: [] });
  const identity = statusIdentity(location.href);
  if (!identity) return failure("not_post");
  if (!isDigits(id)) return failure("invalid_post_id");
  if (identity.id !== id) return failure("wrong_post");
  if (!expected) return failure("empty_text");
  const active = activePostArticle();
  const region = active?.closest(REGION);
  const rootAuthor = active ? ((parseTweet(active)?.author as Result | undefined)?.username as string) : "";
  const author = currentUsername();
  if (!author) return failure("current_user_unknown");
  if (!active || !region || !rootAuthor) return failure("conversation_not_found");
  const articles = tweetArticles(region);
  const activeAt = articles.indexOf(active);
  const ids: string[] = [];
  const exact_candidates: Result[] = [];
  articles.forEach((article, at) => {
    const own = articleIdentity(article);
    if (!own || article === active) return;
    if (cleanText(article.querySelector('[data-testid="tweetText"]') ?? "", TEXT_LIMIT) !== expected) return;
    const replying_to = replyTargets(article);
    const related = replying_to.length ? replying_to.includes(rootAuthor) : activeAt >= 0 && at > activeAt;
    const by = ((parseTweet(article)?.author as Result | undefined)?.username as string) ?? "";
    const shown = visible(article);
    exact_candidates.push({ id: own.id, author: by, replying_to, in_conversation: true, visible: shown, related });
    if (shown && related && by === author) ids.push(own.id);
  });
  const status = ids.length ? "visible" : "not_visible";
  return { ok: true, status, visible: ids.length > 0, count: ids.length, ids, exact_candidates, author, post_id: id };
}

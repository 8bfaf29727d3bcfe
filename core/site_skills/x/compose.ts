// The home timeline's inline composer, located and read for a post, and the posts it made, found again.

import { ownedPoint, visible } from "./geometry";
import { type Args, type Result, currentUsername, gateFields, pageState, textArg } from "./page_state";
import { parseTweet, tweetArticles } from "./posts";
import { cleanText, editableText } from "./text";

const EDITOR = '[data-testid="tweetTextarea_0"][contenteditable="true"]';
const DRAFT_LIMIT = 10_000;

const outsideDialogs = (node: Element): boolean => !node.closest('[role="dialog"]');

/** The submit control as a button: the element itself or the nearest one around it. */
export const raisedToButton = (node: Element): Element => node.closest('button, [role="button"]') ?? node;

/** Whether the document's focus is in the editor. */
export const focusedIn = (editor: Element): boolean =>
  document.activeElement !== null && (document.activeElement === editor || editor.contains(document.activeElement));

/** Disabled by its property or by `aria-disabled`. */
export const isDisabled = (button: Element): boolean =>
  (button as HTMLButtonElement).disabled === true || button.getAttribute("aria-disabled") === "true";

type Root = { primary: Element } | { failure: string };

function homeInlineRoot(): Root {
  if (!/^\/home\/?$/i.test(location.pathname)) return { failure: "not_home" };
  const primary = document.querySelector('[data-testid="primaryColumn"]');
  return primary ? { primary } : { failure: "composer_not_found" };
}

/** An editor that scrolled out of view still counts: the owned-point rule reports it obscured. */
const homeInlineEditors = (primary: Element): Element[] =>
  [...primary.querySelectorAll(EDITOR)].filter(
    (editor) => visible(editor) && outsideDialogs(editor) && editor.getAttribute("aria-disabled") !== "true",
  );

function homeInlineButton(primary: Element): Element | null {
  const buttons = [...primary.querySelectorAll('[data-testid="tweetButtonInline"]')]
    .map(raisedToButton)
    .filter((button) => visible(button) && outsideDialogs(button));
  const distinct = [...new Set(buttons)];
  return distinct.length === 1 ? distinct[0]! : null;
}

type Editor = { editor: Element } | { failure: string };

function homeEditor(): Editor {
  const root = homeInlineRoot();
  if ("failure" in root) return root;
  const editors = homeInlineEditors(root.primary);
  if (editors.length !== 1) return { failure: editors.length ? "ambiguous_composer" : "composer_not_found" };
  return { editor: editors[0]! };
}

/** With the page's gates, so that a wait for the composer ends as soon as a gate stands in its place. */
export function postComposerTarget(): Result {
  const actor = currentUsername();
  const gates = gateFields(pageState());
  const found = homeEditor();
  if ("failure" in found) return { ok: false, status: found.failure, hit_owned: false, actor, ...gates };
  const point = ownedPoint(found.editor);
  if (!point) return { ok: false, status: "post_editor_obscured", hit_owned: false, actor, ...gates };
  return { ok: true, status: "post_editor_ready", actor, hit_owned: true, ...point, ...gates };
}

export function postDraftState(): Result {
  const actor = currentUsername();
  const found = homeEditor();
  if ("failure" in found) return { ok: false, status: found.failure, actor, value: "" };
  return {
    ok: true,
    status: "post_editor_ready",
    actor,
    focused: focusedIn(found.editor),
    value: editableText(found.editor, DRAFT_LIMIT),
  };
}

export function postSubmitTarget(): Result {
  const actor = currentUsername();
  const root = homeInlineRoot();
  if ("failure" in root) return { ok: false, status: root.failure, hit_owned: false, actor };
  const button = homeInlineButton(root.primary);
  if (!button) return { ok: false, status: "post_submit_not_found", hit_owned: false, actor };
  const disabled = isDisabled(button);
  const point = ownedPoint(button);
  const status = disabled ? "post_submit_disabled" : point ? "post_submit_ready" : "post_submit_obscured";
  const fields = { status, actor, text: cleanText(button, 40), disabled, hit_owned: Boolean(point) };
  return { ok: !disabled && Boolean(point), ...fields, ...point };
}

/** The inline composer has no close control, so that a failed draft stays where the user can see it. */
export function postCloseTarget(): Result {
  return { ok: false, status: "post_close_not_found", hit_owned: false };
}

/** The signed-in account's posts anywhere in the document whose text is exactly the requested one. */
export function renderedPostState(args: Args): Result {
  const expected = textArg(args, "text", DRAFT_LIMIT);
  const actor = currentUsername();
  const url = location.href;
  if (/graduated-access/i.test(location.pathname + location.search)) {
    return { ok: false, status: "graduated_access", actor, ids: [], count: 0, composer_open: false, url };
  }
  if (!actor) return { ok: false, status: "current_user_unknown", actor: "", ids: [], count: 0, url };
  const ids: string[] = [];
  for (const article of tweetArticles()) {
    const post = parseTweet(article);
    const author = (post?.author as Result | undefined)?.username;
    if (post && author === actor && String(post.text).trim() === expected && !ids.includes(String(post.id))) {
      ids.push(String(post.id));
    }
  }
  const state = pageState();
  const status = ids.length ? "visible" : state.ok ? "ready" : state.status;
  const composer_open = !("failure" in homeInlineRoot());
  return { ok: state.ok === true || ids.length > 0, status, actor, ids, count: ids.length, composer_open, url };
}

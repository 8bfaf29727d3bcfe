// What writing a comment must know before each step, about one post named by its activity id. Nothing here focuses,
// types or clicks, and every ambiguity is a failure.
import { activityIdFromRoot } from "./activity";
import { profileIdFromUrl } from "./addresses";
import { comments, commentsDrawn, flattened } from "./post";
import { all, cleanText, inViewport, sole, visible } from "./text";
import { renderedCommentReading } from "../common/comments";
import { editableText, isDisabled } from "../common/dom";
import { elementCenter } from "../common/geometry";

const ROOT_SELECTORS = [
  "article[data-activity-urn]",
  "article[data-featured-activity-urn]",
  "main article.feed-shared-update-v2",
  'main [data-urn^="urn:li:activity:"]',
  "main article",
  'main [role="listitem"]',
];
const EDITOR_SELECTOR =
  '.comments-comment-box-comment__text-editor, .ql-editor[contenteditable="true"], [contenteditable="true"][role="textbox"], textarea';
const EDITOR_LABEL = /(comment|add a comment|发表评论|添加评论|评论)/i;
const SUBMIT_WORD = /^(comment|post|publish|send|评论|发表|发布|发送)$/i;
const ACTOR_LINKS = [
  'nav a[href*="/in/"]',
  'header a[href*="/in/"]',
  '.global-nav__me a[href*="/in/"]',
  'a[data-control-name="identity_welcome_message"][href*="/in/"]',
];
const SUBMIT_SCOPES = 8;
const MAX_COMMENT_CHARS = 10000;

interface PostArguments {
  post_id?: string;
  id?: string;
  text?: string;
}

const failure = (status: string, details = {}) => ({ ok: false, status, ...details });

/** Only when exactly one element of the page resolves to the expected post: a post shown twice has none. */
function commentRoot(args: PostArguments | undefined): Element | null {
  const expected = cleanText(args?.post_id || args?.id || "", 200);
  if (!expected) return null;
  const kept = new Set<Element>();
  for (const selector of ROOT_SELECTORS) {
    for (const node of all(document, selector)) {
      if (activityIdFromRoot(node) === expected) kept.add(node);
    }
  }
  return sole([...kept]);
}

function commentEditor(root: Element | null): HTMLElement | null {
  if (!root) return null;
  const usable = all<HTMLTextAreaElement>(root, EDITOR_SELECTOR).filter(
    (editor) => visible(editor) && !isDisabled(editor) && !editor.readOnly,
  );
  const label = (editor: Element) =>
    ["aria-label", "data-placeholder", "placeholder"].map((name) => editor.getAttribute(name) ?? "").join(" ");
  const labelled = usable.filter((editor) => EDITOR_LABEL.test(label(editor)));
  return sole(labelled.length ? labelled : usable);
}

function ownedClickPoint(node: Element) {
  if (!inViewport(node)) return null;
  const point = centre(node);
  return node.contains(document.elementFromPoint(point.x, point.y)) ? point : null;
}

function centre(node: Element) {
  const box = node.getBoundingClientRect();
  return { ...elementCenter(node), width: box.width, height: box.height };
}

function currentCommentActor() {
  const actors = new Map<string, string>();
  for (const selector of ACTOR_LINKS) {
    for (const link of all<HTMLAnchorElement>(document, selector)) {
      if (!visible(link)) continue;
      const id = profileIdFromUrl(link.href || link.getAttribute("href"));
      if (!id) continue;
      actors.set(id, cleanText(link.getAttribute("aria-label") ?? "", 500) || cleanText(link, 500) || id);
    }
  }
  return sole([...actors].map(([id, display_name]) => ({ id, display_name })));
}

export function commentEditorTarget(args: PostArguments) {
  const root = commentRoot(args);
  const editor = commentEditor(root);
  if (!root || !editor) return failure("comment_editor_not_found");
  const point = ownedClickPoint(editor);
  if (!point) return failure("comment_editor_obscured");
  return { ok: true, status: "comment_editor_ready", post_id: activityIdFromRoot(root), hit_owned: true, ...point };
}

export function commentDraftState(args: PostArguments) {
  const root = commentRoot(args);
  const editor = commentEditor(root);
  if (!root || !editor) return failure("comment_editor_not_found", { value: "" });
  return {
    ok: true,
    status: "comment_editor_ready",
    post_id: activityIdFromRoot(root),
    focused: editor.contains(document.activeElement),
    value: editableText(editor, MAX_COMMENT_CHARS),
  };
}

/** The controls in the editor's nearest ancestor that has any, short of the post itself. */
function submitControls(editor: Element, root: Element): HTMLElement[] {
  let scope = editor.parentElement;
  for (let depth = 0; scope && scope !== root && depth < SUBMIT_SCOPES; depth++, scope = scope.parentElement) {
    const controls = all(scope, 'button, [role="button"]').filter(
      (control) => visible(control) && SUBMIT_WORD.test(cleanText(control, 100)),
    );
    if (controls.length) return controls;
  }
  return [];
}

export function commentSubmitTarget(args: PostArguments) {
  const root = commentRoot(args);
  const editor = commentEditor(root);
  if (!root || !editor) return failure("comment_editor_not_found");
  const controls = submitControls(editor, root);
  if (controls.length > 1) return failure("ambiguous_comment_submit");
  const control = controls[0];
  if (!control || !inViewport(control)) return failure("comment_submit_not_found");
  const point = ownedClickPoint(control);
  const disabled = isDisabled(control) || String(control.className).includes("disabled");
  return {
    ok: !disabled && point !== null,
    status: disabled ? "comment_submit_disabled" : point ? "comment_submit_ready" : "comment_submit_obscured",
    post_id: activityIdFromRoot(root),
    text: cleanText(control, 100),
    disabled,
    hit_owned: point !== null,
    ...(point ?? centre(control)),
  };
}

/** Counts the comments that hold exactly the text, and those of them that the signed-in member wrote. */
export function renderedCommentState(args: PostArguments) {
  const unseen = { visible: false, count: 0 };
  const expected = cleanText(args?.text ?? "", MAX_COMMENT_CHARS);
  if (!expected) return failure("invalid_comment_text", unseen);
  const root = commentRoot(args);
  if (!root) return failure("wrong_post", unseen);
  const actor = currentCommentActor();
  if (!actor) return failure("current_user_unknown", { ...unseen, ids: [] });
  const exact = flattened(comments({ limit: 100 })).filter(
    (item) => cleanText(item.text, MAX_COMMENT_CHARS) === expected,
  );
  const ids = exact.filter((item) => item.author_id === actor.id).map((item) => item.comment_id);
  return renderedCommentReading(exact.length, ids, actor, {
    post_id: activityIdFromRoot(root),
    comments_drawn: commentsDrawn(root),
  });
}

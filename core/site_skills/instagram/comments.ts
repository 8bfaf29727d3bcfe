// Reading the comments of the open post, loading more of them, and the read-only side of writing one.
import { expansionRound, renderedCommentReading } from "../common/comments";
import { browserAction, sleep } from "../common/timing";
import { overlayArticle, videoSourceUrl } from "./post";
import {
  activePostDialog,
  activePostIdentity,
  all,
  cleanText,
  editableText,
  instagramUrl,
  inViewport,
  mainOrDocument,
  ownedClickPoint,
  postIdentity,
  profileUsername,
  type Json,
  visible,
} from "./site";
import { collectorLimit } from "./search";

export interface CommentRow {
  id: string;
  url: string;
  author: { username: string; url: string };
  text: string;
  published_at: string;
  published_label: string;
  likes: number | null;
  replies: CommentRow[];
}

const commentRoot = (): ParentNode => activePostDialog(activePostIdentity()) ?? mainOrDocument();

function rowOf(time: HTMLTimeElement) {
  for (let node = time.parentElement, level = 0; node && level < 8; node = node.parentElement, level++) {
    const authorLink = all<HTMLAnchorElement>("a[href]", node).find((link) =>
      profileUsername(link.getAttribute("href")),
    );
    if (!authorLink) continue;
    const username = profileUsername(authorLink.getAttribute("href"));
    const timeText = cleanText(time, 200);
    const lines = cleanText(node, 12000)
      .split("\n")
      .filter((line) => line && line.toLowerCase() !== username && line !== timeText);
    if (lines.length) return { node, authorLink, username, lines };
  }
  return null;
}

function nestingLevel(node: Element): number {
  let lists = 0;
  for (let parent = node.parentElement; parent && parent !== document.body; parent = parent.parentElement) {
    if (parent.matches('ul, ol, [role="list"]')) lists++;
  }
  return lists * 1000 + Math.round(node.getBoundingClientRect().left / 12);
}

export function commentRows(limit: number): CommentRow[] {
  const seen = new Set<string>();
  const top: CommentRow[] = [];
  const stack: { level: number; row: CommentRow }[] = [];
  let taken = 0;
  for (const time of all<HTMLTimeElement>('a[href*="/c/"] time[datetime]', commentRoot())) {
    if (taken >= limit) break;
    const permalink = time.closest<HTMLAnchorElement>('a[href*="/c/"]')!;
    const url = instagramUrl(permalink.href);
    const id = /\/c\/(\d+)\/?$/.exec(url ? new URL(url).pathname : "")?.[1];
    if (!id || seen.has(id)) continue;
    const found = rowOf(time);
    if (!found) continue;
    const timeText = cleanText(time, 200);
    const text = cleanText(
      found.lines.filter((line) => line !== found.username && line !== timeText).join("\n"),
      10000,
    );
    if (!text) continue;
    seen.add(id);
    const likes = /([\d.,]+)\s*(?:likes?|次赞)/i.exec(
      cleanText(found.node.parentElement?.parentElement?.parentElement, 3000),
    );
    const row: CommentRow = {
      id,
      url,
      author: { username: found.username, url: instagramUrl(found.authorLink.href) },
      text,
      published_at: time.getAttribute("datetime") || "",
      published_label: timeText,
      likes: likes ? Number(likes[1]!.replaceAll(",", "")) : null,
      replies: [],
    };
    taken++;
    const level = nestingLevel(found.node);
    while (stack.length && stack.at(-1)!.level >= level) stack.pop();
    if (stack.length) stack.at(-1)!.row.replies.push(row);
    else top.push(row);
    stack.push({ level, row });
  }
  return top;
}

export const commentCount = (rows: CommentRow[]): number =>
  rows.reduce((sum, row) => sum + 1 + commentCount(row.replies), 0);

const onPostAddress = (): boolean => Boolean(postIdentity(location.href));

export function comments(arg: Json = {}) {
  return onPostAddress() ? commentRows(collectorLimit(arg?.limit)) : [];
}

const MORE_COMMENTS = /(?:view|load)\s+(?:all\s+\d+|more|previous)\s+comments?|查看(?:全部|更多)?\s*\d*\s*条?评论/i;
const MORE_REPLIES = /(?:view|load)\s+(?:all\s+)?(?:\d+\s+)?repl(?:y|ies)|查看(?:全部|更多)?\s*\d*\s*条?回复/i;

export async function scrollComments() {
  if (!onPostAddress()) return { ok: false, status: "not_post", url: location.href };
  const before = commentCount(commentRows(100));
  const root = document.querySelector('[role="dialog"]') ?? mainOrDocument();
  const controls = all('button, [role="button"]', root).filter((control) => {
    if (!visible(control) || (control as HTMLButtonElement).disabled) return false;
    const label = cleanText(`${control.innerText || ""} ${control.getAttribute("aria-label") || ""}`, 500);
    return MORE_COMMENTS.test(label) || MORE_REPLIES.test(label);
  });
  let clicked = 0;
  for (const control of controls.slice(0, 6)) {
    await browserAction(() => control.click());
    clicked++;
  }
  const times = all('a[href*="/c/"] time[datetime]', root);
  const last = times.at(-1);
  if (last) await browserAction(() => last.scrollIntoView({ block: "end" }));
  await sleep(450);
  return expansionRound(before, commentCount(commentRows(100)), clicked);
}

export function commentState() {
  const overlay = overlayArticle();
  if (!overlay || !onPostAddress()) return { ok: false, status: "not_overlay", count: 0, empty: false };
  return {
    ok: true,
    count: commentCount(commentRows(100)),
    empty: /no comments yet|还没有评论|暂无评论/i.test(cleanText(overlay, 6000)),
    video_url: videoSourceUrl(overlay.querySelector("video")),
    has_video: Boolean(overlay.querySelector("video")),
  };
}

/** The open post, as the one the caller means, and only while nothing covers it. */
function writeRoot(arg: Json): Element | null {
  const identity = activePostIdentity();
  const expected = cleanText(arg?.shortcode || arg?.id || "", 200);
  if (!identity || !expected || identity.shortcode !== expected) return null;
  const dialog = activePostDialog(identity);
  if (dialog) return dialog;
  if (all('[role="dialog"]').some(visible)) return null;
  if (activePostIdentity()?.shortcode !== expected) return null;
  const main = document.querySelector("main");
  return main && visible(main) ? main : null;
}

function commentEditor(root: Element | null): HTMLElement | null {
  if (!root) return null;
  const labelled = all('textarea, [contenteditable="true"], [role="textbox"]', root).filter((candidate) => {
    const field = candidate as HTMLTextAreaElement;
    if (!visible(candidate) || field.disabled || candidate.getAttribute("aria-disabled") === "true" || field.readOnly)
      return false;
    const label = `${candidate.getAttribute("placeholder") || ""} ${candidate.getAttribute("aria-label") || ""}`;
    return /(add a comment|comment|添加评论|发表评论|评论)/i.test(label);
  });
  return labelled.length === 1 ? labelled[0]! : null;
}

function currentCommentActor(): { id: string; display_name: string } | null {
  const selectors = [
    "nav a[href]",
    "header a[href]",
    '[role="navigation"] a[href]',
    'a[aria-label*="profile" i][href]',
    'a[aria-label*="个人主页"][href]',
  ];
  const names = new Set<string>();
  for (const link of all<HTMLAnchorElement>(selectors.join(", "))) {
    if (!visible(link) || link.closest('main, article, [role="dialog"]')) continue;
    const username = profileUsername(link.getAttribute("href"));
    if (!username) continue;
    const glyph = link.querySelector(
      'svg[aria-label*="profile" i], svg[aria-label*="个人主页"], img[alt*="profile picture" i], img[alt*="头像"]',
    );
    const label = cleanText(`${link.getAttribute("aria-label") || ""} ${cleanText(link, 400)}`, 500);
    if (glyph || /(profile|个人主页|主页)/i.test(label)) names.add(username);
  }
  if (names.size !== 1) return null;
  const [id] = names;
  return { id: id!, display_name: `@${id}` };
}

export function commentEditorTarget(arg: Json = {}) {
  const editor = commentEditor(writeRoot(arg));
  if (!editor) return { ok: false, status: "comment_editor_not_found" };
  const point = ownedClickPoint(editor);
  if (!point) return { ok: false, status: "comment_editor_obscured" };
  return {
    ok: true,
    status: "comment_editor_ready",
    shortcode: activePostIdentity()!.shortcode,
    hit_owned: true,
    ...point,
  };
}

export function commentDraftState(arg: Json = {}) {
  const editor = commentEditor(writeRoot(arg));
  if (!editor) return { ok: false, status: "comment_editor_not_found", value: "" };
  const focused = document.activeElement;
  return {
    ok: true,
    status: "comment_editor_ready",
    shortcode: activePostIdentity()!.shortcode,
    focused: Boolean(focused) && (focused === editor || editor.contains(focused)),
    value: editableText(editor, 10000),
  };
}

export function commentSubmitTarget(arg: Json = {}) {
  const root = writeRoot(arg);
  const editor = commentEditor(root);
  if (!root || !editor) return { ok: false, status: "comment_editor_not_found" };
  let control: HTMLElement | null = null;
  for (
    let scope = editor.parentElement, level = 0;
    scope && scope !== root && level < 7;
    scope = scope.parentElement, level++
  ) {
    const controls = all('button, [role="button"]', scope).filter(
      (candidate) => visible(candidate) && /^(post|publish|send|发布|发送|发表)$/i.test(cleanText(candidate, 100)),
    );
    if (controls.length >= 2) return { ok: false, status: "ambiguous_comment_submit" };
    if (controls.length === 1) {
      control = controls[0]!;
      break;
    }
  }
  if (!control || !inViewport(control)) return { ok: false, status: "comment_submit_not_found" };
  const disabled =
    Boolean((control as HTMLButtonElement).disabled) ||
    control.getAttribute("aria-disabled") === "true" ||
    String(control.className).includes("disabled");
  const point = ownedClickPoint(control);
  const box = control.getBoundingClientRect();
  const geometry = point ?? {
    x: Math.round(box.left + box.width / 2),
    y: Math.round(box.top + box.height / 2),
    width: Math.round(box.width),
    height: Math.round(box.height),
  };
  return {
    ok: !disabled && Boolean(point),
    status: disabled ? "comment_submit_disabled" : point ? "comment_submit_ready" : "comment_submit_obscured",
    shortcode: activePostIdentity()!.shortcode,
    text: cleanText(control, 100),
    disabled,
    hit_owned: Boolean(point),
    ...geometry,
  };
}

/** A row's text ends with its control line ("2w 3 likes Reply"), which is no part of what was written. */
function bodyVariants(text: string): string[] {
  const whole = cleanText(text, 10000);
  const cut = whole.lastIndexOf("\n");
  if (cut < 0 || !/reply/i.test(whole.slice(cut + 1).replace(/\s+/g, ""))) return [whole];
  return [whole, cleanText(whole.slice(0, cut), 10000)];
}

function flattened(rows: CommentRow[]): CommentRow[] {
  return rows.flatMap((row) => [row, ...flattened(row.replies)]);
}

export function renderedCommentState(arg: Json = {}) {
  const expected = cleanText(arg?.text || "", 10000);
  if (!expected) return { ok: false, status: "invalid_comment_text", visible: false, count: 0 };
  if (!writeRoot(arg)) return { ok: false, status: "wrong_post", visible: false, count: 0 };
  const actor = currentCommentActor();
  if (!actor) return { ok: false, status: "current_user_unknown", visible: false, count: 0, ids: [] };
  const exact = flattened(commentRows(100)).filter((row) => bodyVariants(row.text).includes(expected));
  const ids = exact.filter((row) => row.author.username === actor.id).map((row) => row.id);
  return renderedCommentReading(exact.length, ids, actor, { shortcode: activePostIdentity()!.shortcode });
}

// The comments that the open note shows.
import { $$, text } from "../../common/dom";
import { absUrl, distinctBy, percentDecoded } from "../../common/values";
import { profileIdFromUrl } from "../addresses";
import { normalizeXhsDate } from "../note/date_labels";
import { getNoteRoot } from "../note/root";

export const COMMENT_ROOT_SELECTOR =
  ".comment-item, .parent-comment, .comment-inner, .comments-container .comment-item-inner, .comment-wrapper";
export const SUB_COMMENT_SELECTOR = ".comment-item-sub";

const FIELD_SELECTORS = {
  username: [".name", ".user-name", ".nickname", ".author-name"],
  text: [".content", ".comment-text", ".note-text", ".desc", '[class*="content"]'],
  likes: [".like .count", ".like-wrapper .count", ".interact-wrapper .count", '[class*="like"] .count'],
  time: [".time", ".date", ".create-time", ".comment-time", '[class*="time"]'],
  badge: [".author-tag", ".tag.author", ".reply-tag", ".user-tag", '[class*="author-tag"]'],
  topTag: [".top-tag", ".pinned-tag", '[class*="top-tag"]'],
};
const COUNT_UNITS: Record<string, number> = { k: 1e3, w: 1e4, 万: 1e4, 亿: 1e8 };

export interface CommentRecord {
  comment_id: string;
  username: string;
  author_id: string;
  author_url: string;
  text: string;
  likes: string;
  like_count: number;
  time: string;
  is_author_reply: boolean;
  is_pinned: boolean;
  reply_count: number;
  sub_comments: CommentRecord[];
}

export interface CommentOptions {
  prefer_hot?: boolean;
  max_comments?: number;
}

export function parseCount(label: string): number {
  const [, digits = "0", unit = ""] = /(\d+(?:\.\d+)?)([kw万亿])?/.exec(label.toLowerCase().replace(/[,+]/g, "")) ?? [];
  return Math.round(Number(digits) * (COUNT_UNITS[unit] ?? 1));
}

const outermost = (selector: string, root: ParentNode): HTMLElement[] =>
  $$(selector, root).filter((node) => !node.parentElement?.closest(selector));

/** Replies lie inside their comment and have the same fields, so a match in or around one is not the comment's own. */
function ownElement(node: Element, selector: string): HTMLElement | undefined {
  const owner = node.closest(SUB_COMMENT_SELECTOR);
  return $$(selector, node).find(
    (match) => match.closest(SUB_COMMENT_SELECTOR) === owner && !match.querySelector(SUB_COMMENT_SELECTOR),
  );
}

function parseComment(node: HTMLElement, replies: CommentRecord[] = []): CommentRecord {
  const field = (name: keyof typeof FIELD_SELECTORS) =>
    FIELD_SELECTORS[name].map((selector) => text(ownElement(node, selector))).find(Boolean) ?? "";
  const authorUrl = absUrl(ownElement(node, 'a[href*="/user/profile/"]')?.getAttribute("href"));
  const likes = field("likes");
  return {
    comment_id: node.dataset.commentId || node.dataset.id || "",
    username: field("username"),
    author_id: percentDecoded(profileIdFromUrl(authorUrl)),
    author_url: authorUrl,
    text: field("text"),
    likes,
    like_count: parseCount(likes),
    time: normalizeXhsDate(field("time")),
    is_author_reply: /作者|博主|楼主/.test(field("badge")),
    is_pinned: field("topTag").includes("置顶"),
    reply_count: replies.length,
    sub_comments: replies,
  };
}

/** Every comment with a text, in the page's order. */
export function renderedComments(): CommentRecord[] {
  const repliesOf = (node: HTMLElement) =>
    outermost(SUB_COMMENT_SELECTOR, node)
      .map((reply) => parseComment(reply))
      .filter((reply) => reply.text);
  return outermost(COMMENT_ROOT_SELECTOR, getNoteRoot())
    .map((node) => parseComment(node, repliesOf(node)))
    .filter((comment) => comment.text);
}

const heat = (comment: CommentRecord): number =>
  comment.like_count + 3 * comment.reply_count + (comment.is_pinned ? 10 : 0);

export function comments({ prefer_hot = true, max_comments = 0 }: CommentOptions = {}): CommentRecord[] {
  const records = distinctBy(renderedComments(), (comment) => `${comment.username}:${comment.text.slice(0, 30)}`);
  if (prefer_hot) records.sort((first, second) => heat(second) - heat(first));
  return max_comments > 0 ? records.slice(0, max_comments) : records;
}

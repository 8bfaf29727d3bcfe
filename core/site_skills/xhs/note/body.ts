// The texts of a note that have to be told from what stands around them.
import { norm, normText } from "../../common/dom";
import { textOutsideComments, type NoteRoot } from "./root";

const BODY_SELECTORS = [
  "#detail-desc .note-text",
  "#detail-desc",
  ".note-content .note-text",
  ".note-scroller .note-text",
  ".note-content .desc",
  ".note-scroller .desc",
  ".note-detail .desc",
];
// What follows a body: the comments' heading, a control or the date.
const STOP_LINE = [
  /^共\s*\d*\s*条评论$/,
  /^(展开|收起|说点什么|猜你想搜)$/,
  /^(刚刚|昨天|前天|\d+\s*(秒|分钟|小时|天)前)$/,
  /^\d{1,2}-\d{1,2}(\s+\S+)?$/,
  /^\d{4}-\d{1,2}-\d{1,2}/,
];
const IGNORE_LINE = /^(已关注|关注|作者|赞|收藏|评论|分享)$/;

const linesOf = (text: string): string[] => text.split("\n").map(norm).filter(Boolean);

export function extractContentFromRootText(rootText: string, title: string, author: string): string {
  const lines = linesOf(rootText);
  const titleLine = title ? lines.findIndex((line) => line.includes(title) || title.includes(line)) : -1;
  const start = titleLine >= 0 ? titleLine : lines.indexOf(author);
  if (start < 0) return "";

  const rest = lines.slice(start + 1).filter((line) => line !== title && line !== author);
  const end = rest.findIndex((line) => STOP_LINE.some((pattern) => pattern.test(line)));
  const body = (end < 0 ? rest : rest.slice(0, end)).filter((line) => !IGNORE_LINE.test(line)).join("\n");
  return body.length >= 6 ? body : "";
}

export function noteBody(root: NoteRoot, title: string, author: string) {
  const selected = textOutsideComments(BODY_SELECTORS, root);
  if (selected) return { content: selected, content_source: "selector" };
  const content = extractContentFromRootText(normText(root), title, author);
  return { content, content_source: content ? "root_text" : "" };
}

/** A live photo's badge, and a whole block of text, match the same loose selectors as a place does. */
export function cleanLocationText(text: string): string {
  const isPlace = linesOf(text).length === 1 && text.length <= 40 && !/^(live\s*)+$/i.test(text);
  return isPlace ? text : "";
}

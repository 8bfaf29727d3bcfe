// The comment panel of a work: its comments with their replies nested, and loading more of them.
import { $, $$ } from "../common/dom";
import { browserAction, sleep } from "../common/timing";
import { type PageData } from "../common/values";
import { absolute, authorIdOf, firstVisible, textOf, visible } from "./shared";

const INFO_WRAP = '[class*="comment-item-info-wrap"]';
const RELATIVE_TIME = /^(?:刚刚|\d+\s*(?:分钟|小时|天|月|年)前)(?:·.+)?$/;

function commentNodes(): HTMLElement[] {
  const wrapped = new Set<HTMLElement>();
  for (const wrap of $$(INFO_WRAP).filter(visible)) if (wrap.parentElement) wrapped.add(wrap.parentElement);
  if (wrapped.size) return [...wrapped];
  return [...new Set([...$$('[data-e2e="comment-item"]'), ...$$("[data-comment-id]")].filter(visible))];
}

function contentOf(node: HTMLElement): string {
  const marked = $('[data-e2e="comment-level-1"], [class*="comment-content"], [class*="commentContent"]', node);
  if (marked) return textOf(marked);
  const skipped = `${INFO_WRAP}, [class*="comment-item-stats-container"]`;
  for (const child of node.children) {
    if (child.matches(skipped) || child.querySelector(skipped)) continue;
    const value = textOf(child);
    if (value && value !== "..." && !/^\d+$/.test(value) && !RELATIVE_TIME.test(value)) return value;
  }
  return "";
}

function commentEntity(node: HTMLElement) {
  const link = $('a[href*="/user/"]', node);
  const href = link ? absolute(link.getAttribute("href") || "") : "";
  const name = textOf(link) || textOf($('[class*="author"], [class*="name"]', node));
  const tooltip = $('[id^="tooltip_"]', node);
  const timeChild = [...node.children].find((child) =>
    /(?:刚刚|分钟前|小时前|天前|月前|年前)(?:·.+)?$/.test(textOf(child)),
  );
  return {
    comment_id: node.getAttribute("data-comment-id") || node.id || (tooltip ? tooltip.id.replace(/^tooltip_/, "") : ""),
    author: name.replace(/\s*作者(?:赞过|回复过)?\s*$/, ""),
    author_id: authorIdOf(href),
    author_url: href,
    text: contentOf(node),
    likes: textOf(
      $(
        '[data-e2e="comment-like-count"], [class*="like-count"], [class*="likeCount"], [class*="comment-item-stats-container"] p span',
        node,
      ),
    ),
    time: textOf($('time, [class*="time"]', node)) || textOf(timeChild),
    replies: [] as PageData[],
  };
}

/** Deeper lists and a wider indent make a reply. */
function commentLevel(node: HTMLElement): number {
  let lists = 0;
  for (let parent = node.parentElement; parent && parent !== document.body; parent = parent.parentElement) {
    if (parent.matches('ul, ol, [role="list"], [class*="reply"], [class*="Reply"]')) lists++;
  }
  return lists * 1000 + Math.round(node.getBoundingClientRect().left / 12);
}

interface LevelledComment {
  level: number;
  entity: ReturnType<typeof commentEntity>;
}

/** Each entry is a reply of the nearest earlier entry of a lower level. */
export function nestCommentEntries(entries: LevelledComment[]) {
  const roots: PageData[] = [];
  const open: LevelledComment[] = [];
  for (const entry of entries) {
    while (open.length && open.at(-1)!.level >= entry.level) open.pop();
    (open.length ? open.at(-1)!.entity.replies : roots).push(entry.entity);
    open.push(entry);
  }
  return roots;
}

export function comments(args: { limit?: unknown } = {}) {
  const limit = Math.max(0, Number(args.limit) || 20);
  const taken: LevelledComment[] = [];
  const seen = new Set<string>();
  for (const node of commentNodes()) {
    if (taken.length >= limit) break;
    const entity = commentEntity(node);
    const key = entity.comment_id || `${entity.author}\n${entity.text}`;
    if (!entity.text || seen.has(key)) continue;
    seen.add(key);
    taken.push({ level: commentLevel(node), entity });
  }
  return nestCommentEntries(taken);
}

const countAll = (list: PageData[]): number =>
  list.reduce((total, comment) => total + 1 + countAll(comment.replies), 0);

const EXPANDS = /(?:view|show|load|展开|查看)(?:\s+all|\s+more|更多|全部)?\s*(?:\d+\s*)?(?:repl(?:y|ies)|回复|评论)/i;

function panelScroller(root: Element): Element {
  for (let element: Element | null = root; element && element !== document.body; element = element.parentElement) {
    if (element.scrollHeight - element.clientHeight > 8) return element;
  }
  return document.scrollingElement ?? document.documentElement;
}

/** Opens folded replies and scrolls the panel down one step, each a paced step. */
export async function scrollComments() {
  const root: ParentNode =
    firstVisible(['[data-e2e="comment-list"]', '[class*="comment-list"]', '[class*="commentList"]']) ?? document;
  const before = countAll(comments({ limit: 999 }));
  const controls = $$('button, [role="button"]', root)
    .filter((control) => visible(control) && !(control as HTMLButtonElement).disabled)
    .filter((control) => EXPANDS.test(`${textOf(control)} ${control.getAttribute("aria-label") || ""}`.trim()))
    .slice(0, 6);
  for (const control of controls) await browserAction(() => control.click());

  const scroller = panelScroller(root instanceof Element ? root : document.documentElement);
  const height = () => scroller.clientHeight || innerHeight;
  await browserAction(() => scroller.scrollBy({ top: Math.max(360, Math.floor(height() * 0.8)), behavior: "instant" }));
  await sleep(500);
  const after = countAll(comments({ limit: 999 }));
  return {
    ok: true,
    before,
    after,
    clicked: controls.length,
    grew: after > before,
    y: scroller.scrollTop,
    at_end: controls.length === 0 && scroller.scrollTop + height() >= scroller.scrollHeight - 8,
  };
}

// The comment panel of a video: opening it, reading its comments with their replies, and loading more.
import { browserAction, sleep } from "../common/timing";
import { $, $$, center, firstOf, firstVisible, handleOf, hasBox, isVisible, normUrl, text } from "./readers";

const CONTAINER = '[data-e2e="comment-item"], [class*="DivCommentItemContainer"], [class*="CommentItem"]';

/** The visible comment containers, each once, in the order first reached. */
export function commentNodes(): Element[] {
  const nodes: Element[] = [];
  for (const selector of [
    '[data-e2e="comment-level-1"]',
    '[data-e2e="comment-item"]',
    '[class*="DivCommentItemContainer"]',
    '[class*="CommentItem"]',
  ]) {
    for (const match of $$(selector)) {
      const container = match.closest(CONTAINER) ?? match;
      if (isVisible(container) && !nodes.includes(container)) nodes.push(container);
    }
  }
  return nodes;
}

function commentLevel(container: Element): number {
  let depth = 0;
  for (let node = container.parentElement; node && node !== document.body; node = node.parentElement) {
    const className = typeof node.className === "string" ? node.className : "";
    if (/^(UL|OL)$/.test(node.tagName) || node.getAttribute("role") === "list" || /reply/i.test(className)) depth++;
  }
  return depth * 1000 + Math.round(container.getBoundingClientRect().left / 12);
}

interface Comment {
  comment_id: string;
  author: string;
  author_id: string;
  author_url: string;
  text: string;
  likes: string;
  time: string;
  replies: Comment[];
}

function contentOf(container: Element): Element | null {
  if (container.matches('[data-e2e="comment-level-1"], [data-e2e="comment-content"]')) return container;
  const found =
    $('[data-e2e="comment-level-1"]', container) ??
    $('[data-e2e="comment-content"]', container) ??
    $('[class*="CommentText"]', container);
  if (found) return found;
  return (
    $$("p", container).find(
      (paragraph) =>
        text(paragraph) &&
        !paragraph.closest('[data-e2e="comment-username-1"], [class*="DivCommentSubContentWrapper"], a[href*="/@"]'),
    ) ?? null
  );
}

function likesOf(container: Element): string {
  const shown = text(
    firstOf(['[data-e2e="comment-like-count"]', '[class*="LikeCount"]', '[class*="DivLikeContainer"]'], container),
  );
  if (shown) return shown;
  const control = $$("[aria-label]", container).find((element) => {
    const label = element.getAttribute("aria-label") || "";
    const className = typeof element.className === "string" ? element.className : "";
    return className.includes("DivLikeContainer") || label.startsWith("Like video") || label.includes(" likes");
  });
  return /([\d.,]+[KMB]?)\s+likes?\b/i.exec(control?.getAttribute("aria-label") || "")?.[1] ?? "";
}

function readComment(container: Element): Comment {
  const link = $<HTMLAnchorElement>('a[href*="/@"]', container);
  const authorUrl = link ? normUrl(link.getAttribute("href")) : "";
  const handle = handleOf(authorUrl);
  const wrapper = $('[class*="DivCommentSubContentWrapper"]', container);
  return {
    comment_id: container.getAttribute("data-comment-id") || container.id || "",
    author: text($('[data-e2e="comment-username-1"]', container)) || text(link) || handle,
    author_id: handle,
    author_url: authorUrl,
    text: text(contentOf(container)),
    likes: likesOf(container),
    time: text($("time", container)) || text(wrapper ? $("span", wrapper) : null),
    replies: [],
  };
}

/**
 * The first `limit` top-level comments, each with the replies that the page shows under it. Replies do not count
 * towards the limit, so that unfolding a thread never keeps a later comment out.
 */
export function comments({ limit = 0 }: { limit?: number } = {}): Comment[] {
  const wanted = Number(limit) || 20;
  const roots: Comment[] = [];
  const open: { level: number; comment: Comment }[] = [];
  const seen = new Set<string>();
  for (const container of commentNodes()) {
    const comment = readComment(container);
    if (!comment.text) continue;
    const key = comment.comment_id || `${comment.author}\n${comment.text}`;
    if (seen.has(key)) continue;
    const level = commentLevel(container);
    while (open.length && open[open.length - 1]!.level >= level) open.pop();
    const parent = open[open.length - 1];
    if (!parent && roots.length >= wanted) break;
    seen.add(key);
    if (parent) parent.comment.replies.push(comment);
    else roots.push(comment);
    open.push({ level, comment });
  }
  return roots;
}

const countTree = (list: Comment[]): number => list.reduce((sum, item) => sum + 1 + countTree(item.replies), 0);

const GUIDE_WORDS = ["got it", "understood", "i understand", "知道了", "我知道了"];

export function commentActivation() {
  const nodes = commentNodes();
  if (nodes.length) return { ready: true, count: nodes.length, action: "" };
  const guide = $$('button, [role="button"]').find(
    (element) => isVisible(element) && GUIDE_WORDS.includes(text(element).toLowerCase()),
  );
  if (guide) return { ready: false, count: 0, action: "dismiss_guide", found: hasBox(guide), ...center(guide) };
  if (firstVisible(['[data-e2e="comment-list"]', '[class*="DivCommentListContainer"]', '[class*="DivCommentMain"]']))
    return { ready: true, count: 0, action: "" };
  const control = firstVisible([
    '[data-e2e="comment-icon"]',
    '[aria-label^="Read or add comments"]',
    '[aria-label*=" comments"]',
  ]);
  if (control) return { ready: false, count: 0, action: "open_comments", found: hasBox(control), ...center(control) };
  return { ready: false, count: 0, action: "", found: false };
}

const EXPAND = /(view|show|load|展开|查看)( all| more|更多|全部)?\s*\d*\s*(replies|reply|回复|comments|comment|评论)/i;

function isEnabled(element: Element): boolean {
  return !(element as HTMLButtonElement).disabled && element.getAttribute("aria-disabled") !== "true";
}

export async function scrollComments() {
  const root =
    firstVisible(['[data-e2e="comment-list"]', '[class*="DivCommentListContainer"]', '[class*="CommentList"]']) ??
    document;
  const before = countTree(comments({ limit: 999 }));
  let clicked = 0;
  const scope = root instanceof Document ? root : root;
  for (const control of $$('button, [role="button"]', scope)) {
    if (clicked >= 6) break;
    const label = `${text(control)} ${control.getAttribute("aria-label") || ""}`;
    if (!isVisible(control) || !isEnabled(control) || !EXPAND.test(label)) continue;
    await browserAction(() => (control as HTMLElement).click());
    clicked++;
  }
  let target: Element | null = null;
  if (root instanceof Element) {
    for (let node: Element | null = root; node && node !== document.body; node = node.parentElement) {
      if (node.scrollHeight - node.clientHeight > 8) {
        target = node;
        break;
      }
    }
  }
  const scroller = target ?? (root instanceof Element ? root : (document.scrollingElement ?? document.documentElement));
  const step = Math.max(360, Math.floor(0.8 * (scroller.clientHeight || innerHeight)));
  await browserAction(() => scroller.scrollBy({ top: step }));
  await sleep(500);
  const after = countTree(comments({ limit: 999 }));
  const y = scroller.scrollTop || scrollY;
  return {
    ok: true,
    before,
    after,
    clicked,
    grew: after > before,
    y,
    at_end: clicked === 0 && y + scroller.clientHeight >= scroller.scrollHeight - 8,
  };
}

// Reading a post and its comments, and loading more of them with the site's own expansion controls.
import { activityId } from "./activity";
import { POST_PATH, canonicalPageUrl, linkedInUrl, profileIdFromUrl } from "./addresses";
import { COMMENTARY_SELECTORS, gateError, pageState, postHasHydratedContent, postRoot, refusal } from "./page_state";
import { RELATIVE_TIME, authorNameFromLink, postMedia, relativeTimeNear } from "./post_media";
import { all, cleanText, firstNode, firstText, visible } from "./text";
import { expansionRound } from "../common/comments";
import { browserAction, sleep } from "../common/timing";

const AUTHOR_LINKS = [
  'a[data-tracking-control-name*="feed-actor-name"]',
  ".update-components-actor__name a",
  ".feed-shared-actor__name a",
];
const AUTHOR_NAMES = [
  'a[data-tracking-control-name*="feed-actor-name"]',
  '.update-components-actor__name span[aria-hidden="true"]',
  '.feed-shared-actor__name span[aria-hidden="true"]',
];
const PUBLISHED = [
  "time",
  '.update-components-actor__sub-description span[aria-hidden="true"]',
  ".feed-shared-actor__sub-description",
];
const UNAVAILABLE =
  /post (?:is )?(?:no longer available|cannot be displayed)|content (?:is )?unavailable|动态已不可用|内容不可用/i;
const COMMENT_ROW_SELECTORS = [
  "section.comment",
  ".comments-comment-item",
  '[data-id^="urn:li:comment"]',
  '[data-urn^="urn:li:comment"]',
];
const COMMENT_ROW = COMMENT_ROW_SELECTORS.join(", ");
const COMMENT_AUTHOR_LINKS = [
  'a[data-tracking-control-name*="comment_actor-name"]',
  ".comments-post-meta__name-text a",
  '.comments-comment-meta__description-container a[href*="/in/"]',
  'a[href*="/in/"]',
];
const COMMENT_AUTHOR_NAMES = [".comments-post-meta__name-text", ".comments-comment-meta__description-title"];
const COMMENT_TEXT = [
  "p.comment__text",
  ".comments-comment-item__main-content",
  ".comments-comment-item-content-body",
  '[data-test-id="comment-content"]',
];
const COMMENT_TIME = [".comment__duration-since", "time"];
const COMMENT_REACTIONS = [".comment__reactions-count:not(.hidden)", ".comments-comment-social-bar__reactions-count"];
const NESTING = 'ul, ol, [role="list"], [class*="nested"], [class*="replies"]';
const MORE_COMMENTS =
  /(?:load|show|view)\s+(?:more|previous|all)\s+comments?|more comments?|加载更多评论|查看更多评论/i;
const MORE_REPLIES = /(?:load|show|view)\s+(?:more\s+)?(?:\d+\s+)?repl(?:y|ies)|查看(?:全部|更多)?\s*\d*\s*条?回复/i;
const COMMENT_COUNTERS = ['[data-id="social-actions__comments"]', ".social-details-social-counts__comments"];
const COMMENT_COUNT = /\b\d[\d,.]*\s+comments?\b/i;
const MAX_EXPANSION_CLICKS = 6;
const EXPANSION_SETTLE_MS = 450;

/** A count as the page shows it: an attribute, a counter, or the control that reads like one. */
function engagement(root: Element, attribute: string, selectors: string[], pattern: RegExp): string {
  const counter = firstNode(root, selectors);
  const shown = counter?.getAttribute(attribute) || cleanText(counter, 500);
  if (shown) return shown;
  const control = all(root, 'a[href], button, [role="button"]').find((node) => pattern.test(cleanText(node, 500)));
  return cleanText(control, 500);
}

export function postDetail() {
  const state = pageState();
  const gate = gateError(state);
  if (gate) return refusal(gate);
  if (!POST_PATH.test(location.pathname)) return refusal("wrong_post_route");
  const root = postRoot();
  if (!root) return refusal("post_not_hydrated");

  const text = firstText(root, [...COMMENTARY_SELECTORS, ".attributed-text-segment-list__container"], 20000);
  const authorLink =
    firstNode<HTMLAnchorElement>(root, AUTHOR_LINKS) ?? firstNode<HTMLAnchorElement>(root, ['a[href*="/in/"]']);
  const authorUrl = linkedInUrl(authorLink?.href || authorLink?.getAttribute("href"));
  const authorName = authorNameFromLink(authorLink) || firstText(root, AUTHOR_NAMES, 500);
  const published = relativeTimeNear(authorLink, root) || firstText(root, PUBLISHED, 500);
  const url = canonicalPageUrl();
  const postId = activityId(url || location.href, root);

  if (UNAVAILABLE.test(cleanText(root, 5000))) return refusal("post_unavailable", { post_id: postId });
  if (!postHasHydratedContent(root)) return refusal("post_not_hydrated", { post_id: postId });
  const media = postMedia(root);
  return {
    ok: true,
    post_id: postId,
    activity_urn:
      root.getAttribute("data-activity-urn") ||
      root.getAttribute("data-featured-activity-urn") ||
      root.getAttribute("data-urn") ||
      "",
    url,
    author: { name: authorName, profile_id: profileIdFromUrl(authorUrl), url: authorUrl },
    text,
    has_media: media.length > 0,
    media,
    published_at: published,
    engagement: {
      reactions: engagement(
        root,
        "data-num-reactions",
        ['[data-id="social-actions__reactions"]', ".social-details-social-counts__reactions-count"],
        /\b\d[\d,.]*\s+reactions?\b/i,
      ),
      comments: engagement(root, "data-num-comments", COMMENT_COUNTERS, COMMENT_COUNT),
    },
    login_gate_present: state.login_gate_present,
  };
}

/** The comments arrive after the post: they are drawn once some are, or when the post counts none (no digit but 0). */
export function commentsDrawn(root: Element): boolean {
  const counted = engagement(root, "data-num-comments", COMMENT_COUNTERS, COMMENT_COUNT);
  return !/[1-9]/.test(counted) || commentNodes(root).length > 0;
}

export function commentNodes(root: Element | null): Element[] {
  const rows = new Set<Element>();
  for (const selector of COMMENT_ROW_SELECTORS) {
    for (const match of all(root ?? document, selector)) rows.add(match.closest(COMMENT_ROW) ?? match);
  }
  return [...rows];
}

export interface CommentItem {
  comment_id: string;
  author: string;
  author_id: string;
  author_url: string;
  text: string;
  published_at: string;
  reactions: string;
  replies: CommentItem[];
  position: number;
}

function nestingLevel(row: Element, root: Element): number {
  let lists = 0;
  for (let node = row.parentElement; node && node !== root; node = node.parentElement) {
    if (node.matches(NESTING)) lists++;
  }
  const box = row.getBoundingClientRect();
  return lists * 1000 + (box.width || box.height ? Math.round(box.left / 12) : 0);
}

function commentItem(row: Element, position: number): CommentItem {
  const link = firstNode<HTMLAnchorElement>(row, COMMENT_AUTHOR_LINKS);
  const authorUrl = linkedInUrl(link?.href || link?.getAttribute("href"));
  const timed = all(row, "time, p, span").find((node) => RELATIVE_TIME.test(cleanText(node, 500)));
  return {
    comment_id: row.getAttribute("data-id") || row.getAttribute("data-urn") || "",
    author: cleanText(link, 500) || firstText(row, COMMENT_AUTHOR_NAMES, 500),
    author_id: profileIdFromUrl(authorUrl),
    author_url: authorUrl,
    text: firstText(row, COMMENT_TEXT, 6000),
    published_at: timed ? cleanText(timed, 500) : firstText(row, COMMENT_TIME, 500),
    reactions: firstText(row, COMMENT_REACTIONS, 500),
    replies: [],
    position,
  };
}

/** Replies count toward the limit, and sit under the nearest comment that is less deeply nested. */
export function comments(args: { limit?: number } = {}): CommentItem[] {
  const root = postRoot();
  if (!root) return [];
  const limit = Math.min(100, Math.max(1, Math.trunc(Number(args?.limit) || 30)));
  const seen = new Set<string>();
  const top: CommentItem[] = [];
  const stack: { level: number; item: CommentItem }[] = [];
  let collected = 0;
  for (const row of commentNodes(root)) {
    if (collected >= limit) break;
    const item = commentItem(row, collected);
    if (!item.text) continue;
    const key = [item.author_url, item.author, item.published_at, item.text].join("|");
    if (seen.has(key)) continue;
    seen.add(key);
    collected++;
    const level = nestingLevel(row, root);
    while (stack.length && stack[stack.length - 1]!.level >= level) stack.pop();
    if (stack.length) stack[stack.length - 1]!.item.replies.push(item);
    else top.push(item);
    stack.push({ level, item });
  }
  return top;
}

export const flattened = (items: CommentItem[]): CommentItem[] =>
  items.flatMap((item) => [item, ...flattened(item.replies)]);

const commentCount = (): number => flattened(comments({ limit: 100 })).length;

export async function scrollComments() {
  const root = postRoot();
  if (!root) return refusal("post_not_hydrated");
  const before = commentCount();
  let clicked = 0;
  for (const control of all(root, 'button, [role="button"]')) {
    if (clicked >= MAX_EXPANSION_CLICKS) break;
    if (!visible(control) || (control as HTMLButtonElement).disabled) continue;
    const label = cleanText(`${control.innerText} ${control.getAttribute("aria-label") ?? ""}`, 500);
    if (!MORE_COMMENTS.test(label) && !MORE_REPLIES.test(label)) continue;
    await browserAction(() => control.click());
    clicked++;
  }
  const last = commentNodes(root).at(-1);
  if (last) await browserAction(() => last.scrollIntoView({ block: "end", behavior: "auto" }));
  await sleep(EXPANSION_SETTLE_MS);
  return expansionRound(before, commentCount(), clicked);
}

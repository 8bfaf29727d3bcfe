// One post: opening it from a list, its detail, and its direct replies.

import { statusIdentity, xUrl } from "./addresses";
import { elementCenter, inViewport, ownedPoint, visible } from "./geometry";
import { type Args, type Result, pageState } from "./page_state";
import { articleIdentity, blockUsername, limitOf, parseTweet, replyTargets, tweetArticles } from "./posts";
import { cleanText } from "./text";

const expectedId = (args: Args): string => cleanText(String(args?.id ?? args?.post_id ?? ""), 100);

const articleWithId = (id: string, root: ParentNode = document): HTMLElement | undefined =>
  tweetArticles(root).find((article) => articleIdentity(article)?.id === id);

function blockerAt(x: number, y: number): Result {
  const hit = document.elementFromPoint(x, y);
  return {
    tag: hit?.tagName.toLowerCase() ?? "",
    test_id: hit?.getAttribute("data-testid") ?? "",
    role: hit?.getAttribute("role") ?? "",
    text: cleanText(hit ?? "", 80),
  };
}

/** The post's timestamp link, where a trusted click opens it in the page. */
export function postLinkTarget(args: Args): Result {
  const id = expectedId(args);
  if (!/^\d+$/.test(id)) return { ok: false, status: "invalid_post_id", hit_owned: false, id };
  const article = articleWithId(id);
  if (!article) return { ok: false, status: "post_not_found", hit_owned: false, id };
  const links = [...article.querySelectorAll('a[href*="/status/"]')];
  const link = links.find((candidate) => candidate.querySelector("time[datetime]")) ?? links[0];
  if (!link) return { ok: false, status: "post_link_not_found", hit_owned: false, id };
  if (!visible(link) || !inViewport(link)) return { ok: false, status: "post_link_not_visible", hit_owned: false, id };
  const point = ownedPoint(link);
  const centre = elementCenter(link);
  return {
    ok: point !== null,
    status: point ? "post_link_ready" : "post_link_obscured",
    id,
    url: xUrl(link.getAttribute("href")),
    hit_owned: point !== null,
    blocker: point ? null : blockerAt(centre.x, centre.y),
    ...(point ?? centre),
  };
}

export const activePostArticle = (): HTMLElement | undefined => {
  const id = statusIdentity(location.href)?.id;
  return id ? articleWithId(id) : undefined;
};

export function postDetail(): Result {
  const page_state = pageState();
  const identity = statusIdentity(location.href);
  if (!identity) return { ok: false, status: "not_post", url: location.href, page_state };
  const article = activePostArticle();
  if (!article) {
    const status = page_state.status === "ready" ? "unhydrated" : page_state.status;
    return { ok: false, status, id: identity.id, url: xUrl(location.href), page_state };
  }
  return { ...parseTweet(article, 1), status: "post", page_state };
}

/** Proves that a click opened the post and that its author and content have rendered, not only its address. */
export function postOpenState(args: Args): Result {
  const expected = expectedId(args);
  const state = pageState();
  const identity = statusIdentity(location.href);
  const matches = identity !== null && /^\d+$/.test(expected) && identity.id === expected;
  let ready = false;
  if (matches) {
    const article = activePostArticle();
    const detail = article ? postDetail() : null;
    const block = [...(article?.querySelectorAll('[data-testid="User-Name"]') ?? [])].find(visible);
    const author = block ? blockUsername(block) : "";
    const media = detail?.media as unknown[] | undefined;
    ready =
      detail?.ok === true &&
      detail.id === expected &&
      author !== "" &&
      cleanText(String(detail.published_at ?? ""), 200) !== "" &&
      (cleanText(String(detail.text ?? ""), 12_000) !== "" || (media?.length ?? 0) > 0);
  }
  const own = !/^\d+$/.test(expected)
    ? "invalid_post_id"
    : identity && !matches
      ? "wrong_post"
      : matches && !ready
        ? "post_unhydrated"
        : ready
          ? "post_open"
          : "post_not_open";
  return {
    ok: ready && state.ok === true,
    status: state.ok ? own : state.status,
    expected_post_id: expected,
    post_id: identity?.id ?? "",
    url: location.href,
    content_ready: ready,
    login_required: state.login_required,
    challenge_required: state.challenge_required,
    rate_limited: state.rate_limited,
  };
}

const CONVERSATION = '[aria-label*="conversation" i], [aria-label*="对话"], section[role="region"], [role="region"]';

/** Only replies that the page labels as answering the post's author: a conversation also holds recommendations. */
export function comments(args: Args): Result[] {
  const limit = limitOf(args);
  const identity = statusIdentity(location.href);
  if (!identity) return [];
  const root = articleWithId(identity.id);
  const region = root?.closest(CONVERSATION);
  if (!root || !region) return [];
  const articles = tweetArticles(region);
  const at = articles.indexOf(root);
  const author = (parseTweet(root)?.author as Result | undefined)?.username as string | undefined;
  if (at < 0 || !author) return [];
  const taken = new Map<string, Result>();
  for (const article of articles.slice(at + 1)) {
    if (taken.size >= limit) break;
    if (!replyTargets(article).includes(author)) continue;
    const reply = parseTweet(article, taken.size + 1);
    if (!reply || reply.id === identity.id || taken.has(reply.id as string)) continue;
    taken.set(reply.id as string, reply);
  }
  return [...taken.values()];
}

const SCROLL_SETTLE_MS = 900;

export async function scrollComments(): Promise<Result> {
  if (!statusIdentity(location.href)) return { ok: false, status: "not_post", url: location.href };
  const before = comments({ limit: 100 }).length;
  const offset = scrollY;
  scrollBy({ top: Math.max(520, Math.floor(0.8 * innerHeight)), behavior: "instant" });
  await new Promise((resolve) => setTimeout(resolve, SCROLL_SETTLE_MS));
  const after = comments({ limit: 100 }).length;
  const state = pageState();
  return {
    ok: state.ok,
    status: state.status,
    before,
    after,
    grew: after > before,
    at_end: after <= before && scrollY === offset,
    login_required: state.login_required,
    challenge_required: state.challenge_required,
    rate_limited: state.rate_limited,
    url: location.href,
  };
}

// A creator's page: whether it is ready, its header with the whole bio, its counters and its grid of works.
import { $, $$ } from "../common/dom";
import { browserAction } from "../common/timing";
import { captured, guarded, type PageData } from "../common/values";
import { cardNodes, httpsCover, videoCards } from "./cards";
import {
  authorIdOf,
  bodyText,
  challengeRequired,
  firstVisible,
  loginBlocked,
  metaValue,
  normalized,
  textOf,
} from "./shared";

const NAME_NODES = [
  '[data-e2e="user-title"]',
  '[data-e2e="user-info"] h1',
  '[data-e2e="user-detail"] h1',
  '[class*="nickname"]',
];
const PROFILE_EVIDENCE =
  '[data-e2e="user-bio"], [data-e2e="user-post-list"], [data-e2e="user-info"], [data-e2e="user-detail"], [class*="user-info"], [class*="userInfo"]';

const loggedOut = (): boolean =>
  document.querySelector("#login-panel-new") !== null ||
  $$("header button").some((button) => /^(登录|Log ?in)$/i.test(textOf(button)));

/** The 刷新 control that the site shows in place of the works when it turned the session away. */
function authorPostsFailure(): { control: HTMLElement; message: string } | null {
  const list = $('[data-e2e="user-post-list"]');
  if (!list || cardNodes(list).length) return null;
  const control = $$("span", list).find((span) => span.children.length === 0 && textOf(span) === "刷新");
  return control ? { control, message: textOf(control.parentElement) } : null;
}

function authorPresence() {
  const nameNode = firstVisible(NAME_NODES);
  const displayName =
    textOf(nameNode) ||
    metaValue("og:title")
      .replace(/的抖音|\s*-\s*抖音$/g, "")
      .trim();
  const evidence = nameNode !== null || document.querySelector(PROFILE_EVIDENCE) !== null;
  return { nameNode, present: Boolean(displayName) && evidence };
}

export function authorState() {
  const id = authorIdOf(location.href);
  const { present } = authorPresence();
  return {
    ok: Boolean(id) && present,
    site: "dy",
    state: id ? "author_profile" : "other",
    author_id: id,
    url: location.href,
    ready_state: document.readyState,
    login_required: loginBlocked(present),
    challenge_required: challengeRequired(),
    unavailable: /用户不存在|账号已注销|页面不存在/.test(bodyText()),
    logged_out: loggedOut(),
    posts_error: authorPostsFailure()?.message ?? "",
  };
}

/** Text with the emoji that the page draws as images, whose `alt` is the character. */
function textWithEmoji(node: Node, skipped?: Node | null): string {
  let collected = "";
  const walk = (current: Node) => {
    if (current === skipped) return;
    if (current.nodeType === Node.TEXT_NODE) collected += current.textContent || "";
    else if (current instanceof HTMLImageElement) collected += current.alt || "";
    else current.childNodes.forEach(walk);
  };
  walk(node);
  return normalized(collected);
}

function recordWithSecUid(value: PageData, id: string, depth: number): PageData {
  if (!value || typeof value !== "object" || depth > 8) return null;
  if (!Array.isArray(value) && value.secUid === id) return value;
  for (const child of Object.values(value)) {
    const found = recordWithSecUid(child, id, depth + 1);
    if (found) return found;
  }
  return null;
}

/**
 * The whole bio, from the chunk of page data that holds the creator's record: the header joins its lines, cuts it at
 * 30 characters and shows the rest only on hover. Undefined when no chunk says.
 */
function embeddedAuthorBio(id: string): string | undefined {
  for (const script of $$("script")) {
    const source = script.textContent || "";
    if (!source.startsWith("self.__pace_f.push(") || !source.includes(id)) continue;
    const record = guarded<PageData>(() => {
      const pushed = JSON.parse(source.slice(source.indexOf("(") + 1, source.lastIndexOf(")")));
      const chunk = String(pushed[1]);
      return recordWithSecUid(JSON.parse(chunk.slice(chunk.indexOf(":") + 1)), id, 0);
    }, null);
    if (!record) continue;
    const desc = record.desc;
    if (desc === "$undefined") return "";
    if (typeof desc !== "string") continue;
    if (/^\$[^$]/.test(desc)) return undefined;
    return normalized(desc.replace(/^\$\$/, "$"));
  }
  return undefined;
}

function authorHeader(id: string) {
  const root = firstVisible(['[data-e2e="user-detail"]']) ?? document;
  const info = $('[data-e2e="user-info"]', root);
  const rows = info ? [...info.children] : [];
  const metaIndex = rows.findIndex((row) => /^抖音号[:：]/.test(textOf(row)));
  const metaRow = rows[metaIndex];
  const leaves = metaRow ? $$("span", metaRow).filter((span) => span.children.length === 0) : [];
  const leafCapture = (pattern: RegExp) => {
    for (const leaf of leaves) {
      const found = captured(textOf(leaf), pattern);
      if (found) return found.trim();
    }
    return "";
  };
  const tagLeaf = leaves.find((leaf) => /^(\d{1,3}岁|男|女)$/.test(textOf(leaf)));
  const tag = textOf(tagLeaf);
  const icon = tagLeaf?.parentElement?.querySelector("svg") ?? null;
  const femaleIcon = icon?.querySelector('mask[id^="woman_svg"]') ?? null;
  const gender = tag === "女" || femaleIcon ? "female" : tag === "男" || icon ? "male" : "";

  let bio = embeddedAuthorBio(id);
  if (bio === undefined) {
    const bioRow = metaIndex >= 0 ? rows.slice(metaIndex + 1).find((row) => row.tagName !== "P") : undefined;
    bio = "";
    if (bioRow && !bioRow.querySelector("svg")) {
      const more = $$("span", bioRow).find(
        (span) => span.children.length === 0 && ["更多", "登录后查看更多"].includes(textOf(span)),
      );
      const shortened = more ? textWithEmoji(bioRow, more.parentElement) : "";
      bio = more && /(?:\.\.\.|…)$/.test(shortened) ? shortened : textWithEmoji(bioRow);
    }
  }
  const avatar =
    (info?.parentElement ? $$("img", info.parentElement) : []).find(
      (image) => !info!.contains(image) && (image.getAttribute("alt") || "").endsWith("头像"),
    ) ?? null;
  return {
    handle: leafCapture(/^抖音号[:：]\s*(\S+)/),
    ip_location: leafCapture(/^IP属地[:：]\s*(.+)$/),
    gender,
    age: captured(tag, /^(\d{1,3})岁$/),
    bio,
    avatar_url: httpsCover(avatar),
    verified: Boolean(info?.querySelector('[data-e2e="badge-role-name"]')),
  };
}

function profileStat(label: string, selector?: string): string {
  if (selector) {
    const element = firstVisible([selector]);
    const value = textOf(element).replace(label, "").trim();
    if (value) return value;
  }
  const text = bodyText();
  return (
    captured(text, new RegExp(`([0-9.,]+(?:万|w|W|k|K)?)\\s*${label}`)) ||
    captured(text, new RegExp(`${label}\\s*([0-9.,]+(?:万|w|W|k|K)?)`))
  );
}

export function authorProfile(args: { limit?: unknown; viewport_only?: unknown } = {}) {
  const state = authorState();
  if (!state.ok) return { ok: false, reason: "not_author_profile", state };
  const id = state.author_id;
  const limit = Math.max(1, Number(args.limit) || 20);
  const displayName =
    textOf(authorPresence().nameNode) ||
    metaValue("og:title")
      .replace(/的抖音| - 抖音$/g, "")
      .trim();
  const grid = firstVisible([
    '[data-e2e="user-post-list"]',
    '[class*="user-post-list"]',
    '[class*="userPostList"]',
    '[class*="profile"] [class*="waterfall"]',
  ]);
  const cards = grid
    ? videoCards({ limit, author_id: id, viewport_only: args.viewport_only === true }, grid).map((card) => ({
        ...card,
        author: card.author || displayName,
      }))
    : [];
  const header = authorHeader(id);
  return {
    entity_type: "author",
    platform: "douyin",
    author_id: id,
    display_name: displayName,
    handle: header.handle,
    url: location.href,
    avatar_url: header.avatar_url,
    bio: header.bio,
    ip_location: header.ip_location,
    gender: header.gender,
    age: header.age,
    verified: header.verified,
    followers: profileStat("粉丝", '[data-e2e="user-info-fans"]'),
    following: profileStat("关注", '[data-e2e="user-info-follow"]'),
    likes: profileStat("获赞", '[data-e2e="user-info-like"]'),
    video_count: profileStat("作品"),
    video_cards: cards,
  };
}

/** A DOM click, because without a signed-in account the login panel covers the grid. */
export async function refreshAuthorPosts() {
  const failure = authorPostsFailure();
  if (!failure) return { ok: false, error: "refresh_control_not_found" };
  await browserAction(() => failure.control.click());
  return { ok: true };
}

// A creator's profile page.
import { videoCards } from "./cards";
import {
  bodyText,
  challengeRequired,
  firstVisible,
  firstVisibleText,
  handleOf,
  initialUser,
  loginBlocked,
  meta,
  nonZeroCount,
  text,
} from "./readers";
import type { PageData } from "../common/values";

const MISSING_ACCOUNT = ["couldn't find this account", "account not found", "page not available", "找不到此账号"];

function profilePresent(handle: string, user: PageData): boolean {
  if (user?.user) return true;
  const title = firstVisible(['[data-e2e="user-title"]']);
  const subtitle = firstVisible(['[data-e2e="user-subtitle"]']);
  return (
    Boolean(text(title)) && Boolean(subtitle) && text(subtitle).replace(/^@/, "").toLowerCase() === handle.toLowerCase()
  );
}

export function authorState() {
  const handle = handleOf(location.href);
  const user = initialUser(handle);
  const present = Boolean(handle) && profilePresent(handle, user);
  const body = bodyText().toLowerCase();
  return {
    ok: Boolean(handle) && present,
    site: "tiktok",
    state: handle ? "author_profile" : "other",
    author_id: handle,
    handle,
    author_internal_id: String(user?.user?.id ?? ""),
    url: location.href,
    ready_state: document.readyState,
    login_required: loginBlocked(present),
    challenge_required: challengeRequired(),
    unavailable: !present && MISSING_ACCOUNT.some((phrase) => body.includes(phrase)),
  };
}

/** A counter of the profile: its element, else the figure before `word` in the page's text. */
function profileStat(selector: string, word: string): string {
  const shown = firstVisibleText([selector]);
  if (shown) return shown;
  const match = new RegExp(`([\\d.,]+[KMB]?)\\s+${word}`, "i").exec(bodyText());
  return match?.[1] ?? "";
}

export function authorProfile({ limit = 0, viewport_only = false }: { limit?: number; viewport_only?: boolean } = {}) {
  const state = authorState();
  if (!state.handle) return { ok: false, reason: "not_author_profile", state };
  const info = initialUser(state.handle);
  const user = info?.user ?? {};
  const stats = info?.stats ?? {};
  const authorId = String(user.uniqueId ?? state.handle);
  const grid = firstVisible(['[data-e2e="user-post-item-list"]', '[data-e2e="user-post-list"]', "main"]);
  return {
    entity_type: "author",
    platform: "tiktok",
    author_id: authorId,
    author_internal_id: String(user.id ?? state.author_internal_id ?? ""),
    display_name: String(user.nickname ?? "") || firstVisibleText(['[data-e2e="user-title"]', "main h1"]),
    handle: String(user.uniqueId ?? state.handle),
    url: location.href,
    bio:
      String(user.signature ?? "") ||
      firstVisibleText(['[data-e2e="user-bio"]', '[class*="ShareDesc"]']) ||
      meta("description"),
    verified:
      Boolean(user.verified) ||
      Boolean(document.querySelector('[data-e2e="verified-badge"], [class*="VerifiedBadge"]')),
    followers: nonZeroCount(stats.followerCount) || profileStat('[data-e2e="followers-count"]', "Followers"),
    following: nonZeroCount(stats.followingCount) || profileStat('[data-e2e="following-count"]', "Following"),
    likes:
      nonZeroCount(stats.heartCount) || nonZeroCount(stats.heart) || profileStat('[data-e2e="likes-count"]', "Likes"),
    video_count: nonZeroCount(stats.videoCount),
    video_cards: grid
      ? videoCards({ limit: Math.max(1, Number(limit) || 20), author_id: authorId, viewport_only, root: grid })
      : [],
  };
}

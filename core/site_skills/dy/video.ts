// A work's page: whether it is ready, and what it says of the work, its creator and its media.
import { $, $$ } from "../common/dom";
import { captured, guarded, type PageData } from "../common/values";
import { collectVideoInfo } from "./media";
import {
  absolute,
  authorIdOf,
  bodyText,
  canonicalUrl,
  challengeRequired,
  firstVisible,
  loginBlocked,
  metaValue,
  textOf,
  videoIdOf,
  visible,
} from "./shared";

const VIDEO_OWNER = '[data-aweme-id], [id*="waterfall_item_"], [data-e2e*="video"]';
const AUTHOR_LINKS = [
  '[data-e2e="user-info"] a[href*="/user/"]',
  '[data-e2e="video-author-name"] a[href*="/user/"]',
  '[data-click-from="click_icon"] a[href*="/user/"]',
];

const currentVideoId = (): string => videoIdOf(location.href) || videoIdOf(canonicalUrl());

function ownerVideoId(owner: Element): string {
  return owner.getAttribute("data-aweme-id") || captured(owner.id, /waterfall_item_(\d+)/) || videoIdOf(owner.id) || "";
}

/** The player of the work, or the only player on the page; none when that is ambiguous. */
function mainVisibleVideo(expectedId: string): HTMLVideoElement | null {
  const videos = $$<HTMLVideoElement>("video").filter(visible);
  const owned = videos.find((video) => {
    const owner = video.closest(VIDEO_OWNER);
    return expectedId && owner && ownerVideoId(owner) === expectedId;
  });
  return owned ?? (videos.length === 1 ? videos[0]! : null);
}

const sourceOf = (video: HTMLVideoElement | null): string =>
  video ? video.currentSrc || video.getAttribute("src") || $("source", video)?.getAttribute("src") || "" : "";

/** The creator named by the page's breadcrumb data for this work. */
function breadcrumbAuthor() {
  const none = { name: "", id: "", url: "" };
  const id = currentVideoId();
  if (!id) return none;
  for (const script of $$('script[type="application/ld+json"]')) {
    const parsed: PageData = guarded(() => JSON.parse(script.textContent || ""), null);
    for (const document of Array.isArray(parsed) ? parsed : [parsed]) {
      if (document?.["@type"] !== "BreadcrumbList" || !Array.isArray(document.itemListElement)) continue;
      const entries: PageData[] = document.itemListElement;
      const itemOf = (entry: PageData): string => String(entry?.item?.["@id"] ?? entry?.item ?? "");
      if (!entries.some((entry) => videoIdOf(itemOf(entry)) === id)) continue;
      const author = entries.find((entry) => authorIdOf(itemOf(entry)));
      if (!author) continue;
      return { name: String(author.name ?? "").trim(), id: authorIdOf(itemOf(author)), url: absolute(itemOf(author)) };
    }
  }
  return none;
}

function videoStateOf(id: string) {
  const video = mainVisibleVideo(id);
  const source = sourceOf(video);
  const hasVideo = video !== null && (Boolean(source) || video.readyState > 0);
  const detailText =
    textOf(
      firstVisible([
        '[data-e2e="detail-video-info"]',
        '[data-e2e="video-desc"]',
        '[data-e2e="video-author-name"]',
        '[class*="video-desc"]',
      ]),
    ) || metaValue("og:description");
  const detail = Boolean(detailText) || (hasVideo && Boolean(metaValue("og:title")));
  const hasAuthor = Boolean(breadcrumbAuthor().id) || AUTHOR_LINKS.some((selector) => $$(selector).some(visible));
  return { video, hasVideo, source, detail, hasAuthor };
}

export function videoState() {
  const id = currentVideoId();
  const { hasVideo, source, detail, hasAuthor } = videoStateOf(id);
  return {
    // The page paints the description and a placeholder player before the creator and the source arrive.
    ok: Boolean(id) && detail && (hasAuthor || Boolean(source)),
    site: "dy",
    state: id ? "video_detail" : "other",
    video_id: id,
    url: location.href,
    ready_state: document.readyState,
    login_required: loginBlocked(hasVideo),
    challenge_required: challengeRequired(),
    unavailable: /作品不存在|视频不见了|内容已删除|暂时无法播放/.test(bodyText()),
    has_video: hasVideo,
    has_author: hasAuthor,
    has_video_source: Boolean(source),
  };
}

const STAT_COUNT = /^\d[\d.,]*(?:万|亿|[wWkKmMbB])?\+?$/;

/** A count of the work's own action bar, which is hidden outside the immersive player; a bare label is no count. */
function statCount(player: Element | null, selector: string): string {
  if (!player) return "";
  const value = textOf($(selector, player));
  return STAT_COUNT.test(value) ? value : "";
}

const isoInBeijing = (instant: number): string =>
  `${new Date(instant + 8 * 3_600_000).toISOString().slice(0, 19)}+08:00`;

/**
 * The publication time in Beijing time. The page prints a wall-clock time of the browser's own zone; where that names
 * two instants, the creation second in the work's id decides.
 */
export function publishTime(videoId: string): string {
  const element = firstVisible(['[data-e2e="detail-video-publish-time"]']);
  const rest = textOf(element).replace(/^发布时间\s*[:：]\s*/, "");
  const match = /^(\d{4})-(\d{1,2})-(\d{1,2})\s+(\d{1,2}):(\d{2})$/.exec(rest);
  if (!match) return rest;
  const [year, month, day, hour, minute] = match.slice(1).map(Number) as [number, number, number, number, number];
  const local = new Date(year, month - 1, day, hour, minute);
  if (
    Number.isNaN(local.getTime()) ||
    local.getFullYear() !== year ||
    local.getMonth() !== month - 1 ||
    local.getDate() !== day ||
    hour > 23 ||
    minute > 59
  ) {
    return rest;
  }
  let instant = local.getTime();
  const offsetAt = (at: number) => new Date(at).getTimezoneOffset();
  const step = (offsetAt(instant + 3 * 3_600_000) - offsetAt(instant)) * 60_000;
  const later = new Date(instant + step);
  if (step > 0 && later.getHours() === local.getHours() && later.getMinutes() === local.getMinutes()) {
    const created = /^\d+$/.test(videoId) ? Number(BigInt(videoId) >> 32n) * 1000 : undefined;
    if (created === undefined || created >= instant + step + 60_000) return rest;
    if (created >= instant + 60_000) instant += step;
  }
  return isoInBeijing(instant);
}

/** The share card's cover, the one node that names this work's own cover. */
function shareCardCover(videoId: string): string {
  const frame = metaValue("lark:url:video_iframe_url");
  const segments = guarded(() => new URL(frame, location.href).pathname.split("/"), [] as string[]);
  const light = segments.indexOf("light");
  return light >= 0 && segments[light + 1] === videoId ? metaValue("lark:url:video_cover_image_url") : "";
}

const COMMENT_SCOPES = '[data-e2e="comment-item"], [data-comment-id], [class*="comment-item-info-wrap"]';

export function videoDetail() {
  const state = videoState();
  if (!state.ok) return { ok: false, reason: "not_video_detail", state };
  const id = state.video_id;
  const video = mainVisibleVideo(id);
  if (state.has_video && !video) return { ok: false, reason: "ambiguous_video_player", state };

  const root = firstVisible(['[data-e2e="detail-video-info"]', '[class*="video-detail-container"]']);
  const scope: ParentNode = root?.closest('.detailPage, [class*="detailPage"]') ?? root ?? document;
  const breadcrumb = breadcrumbAuthor();
  const explicit = AUTHOR_LINKS.map((selector) => $$(selector, scope).find(visible)).find(Boolean) ?? null;
  const generic =
    $$('a[href*="/user/"]', scope).find((link) => {
      const linked = authorIdOf(link.getAttribute("href") || "");
      return (
        visible(link) &&
        linked &&
        linked !== "self" &&
        !link.closest(COMMENT_SCOPES) &&
        (link.querySelector('[data-e2e="live-avatar"], img[alt]') !== null || textOf(link) !== "")
      );
    }) ?? null;
  const hrefOf = (link: Element | null) => (link ? absolute(link.getAttribute("href") || "") : "");
  const authorUrl = hrefOf(explicit) || breadcrumb.url || hrefOf(generic);
  const textLink =
    $$('a[href*="/user/"]', scope).find((link) => hrefOf(link) === authorUrl && textOf(link) !== "") ?? null;
  const authorLink = explicit ?? textLink ?? generic;
  const author =
    textOf(authorLink) ||
    textOf(textLink) ||
    ($("img[alt]", authorLink ?? document.createElement("a"))?.getAttribute("alt") || "").trim() ||
    breadcrumb.name ||
    textOf(firstVisible(['[data-e2e="video-author-name"]', '[class*="author-name"]']));

  const description =
    textOf(
      firstVisible([
        '[data-e2e="video-desc"]',
        '[data-e2e="detail-video-info"] [data-click-from="title"]',
        '[data-e2e="detail-video-info"] h1',
        '[class*="video-desc"]',
        '[class*="VideoDetail"] h1',
        "main h1",
      ]),
    ) ||
    metaValue("og:description") ||
    metaValue("description");

  // The player requests its media only once it plays.
  if (video && video.paused && (video.getAttribute("src") || "").startsWith("blob:")) {
    video.play()?.catch(() => undefined);
  }

  const tags = [...description.matchAll(/#([^#\s]+)/g)].map((match) => match[1]!);
  for (const link of $$('a[href*="/search/"]', root ?? document)) tags.push(textOf(link).replace(/^#/, "").trim());
  const hashtags = [...new Set(tags.filter(Boolean))].slice(0, 30);

  const player = video?.closest('[data-e2e="player-container"]') ?? null;
  const cover = (video?.poster ? absolute(video.poster) : "") || shareCardCover(id);
  return {
    entity_type: "video",
    platform: "douyin",
    video_id: id,
    url: location.href,
    title: metaValue("og:title") || description || document.title || "",
    description,
    hashtags,
    created_at: publishTime(id),
    author,
    author_id: authorIdOf(authorUrl),
    author_url: authorUrl,
    likes: statCount(player, '[data-e2e="video-player-digg"]'),
    comments_count: statCount(player, '[data-e2e="feed-comment-icon"]'),
    shares: statCount(player, '[data-e2e="video-player-share"]'),
    favorites: statCount(player, '[data-e2e="video-player-collect"]'),
    views: "",
    duration_seconds: video && Number.isFinite(video.duration) ? Math.round(video.duration) : 0,
    cover_url: cover,
    video: collectVideoInfo(video, cover),
    top_comments: [],
  };
}

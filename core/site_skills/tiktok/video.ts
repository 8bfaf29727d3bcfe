// The page of one video: whether it shows the video asked for, what it says of it, and where its media are.
import { allowedMediaUrl } from "./media";
import {
  $,
  $$,
  center,
  challengeRequired,
  collapse,
  countText,
  createdAt,
  durationSeconds,
  firstVisible,
  firstVisibleText,
  handleOf,
  initialVideo,
  isVisible,
  loginBlocked,
  meta,
  nonZeroCount,
  normUrl,
  text,
  videoIdOf,
} from "./readers";
import type { PageData } from "../common/values";

const UNAVAILABLE = [
  "video currently unavailable",
  "couldn't find this video",
  "video has been removed",
  "not available in your country",
  "视频不可用",
  "已删除",
];

function soleVideo(): HTMLVideoElement | null {
  const visible = $$<HTMLVideoElement>("video").filter(isVisible);
  return visible.length === 1 ? visible[0]! : null;
}

const videoSource = (video: HTMLVideoElement): string =>
  video.currentSrc || video.getAttribute("src") || $("source", video)?.getAttribute("src") || "";

/** The creator that the page's structured breadcrumbs name for this video. */
function breadcrumbAuthor(videoId: string) {
  const none = { name: "", handle: "", url: "" };
  if (!videoId) return none;
  for (const script of $$('script[type="application/ld+json"]')) {
    let parsed: PageData;
    try {
      parsed = JSON.parse(script.textContent || "");
    } catch {
      continue;
    }
    for (const document of Array.isArray(parsed) ? parsed : [parsed]) {
      if (document?.["@type"] !== "BreadcrumbList") continue;
      const entries: PageData[] = Array.isArray(document.itemListElement) ? document.itemListElement : [];
      const addressOf = (entry: PageData) => String(entry?.item?.["@id"] ?? entry?.item?.url ?? "");
      if (!entries.some((entry) => addressOf(entry).includes(videoId))) continue;
      const author = entries.find((entry) => Number(entry?.position) === 2);
      const handle = handleOf(normUrl(addressOf(author)));
      if (!handle) continue;
      const name = String(author?.item?.name ?? author?.name ?? "")
        .replace(/\s*\(@[^)]*\)\s*/i, " ")
        .replace(/\s*\|.*$/, "")
        .replace(/\s*tiktok.*$/i, "")
        .trim();
      return { name, handle, url: normUrl(`/@${handle}`) };
    }
  }
  return none;
}

function hasVideo(record: PageData): boolean {
  if (record) return true;
  const video = soleVideo();
  if (video && (videoSource(video) || video.readyState > 0)) return true;
  return Boolean(
    firstVisible(['[role="region"][aria-roledescription="video player"]', '[aria-label="TikTok video player"]']),
  );
}

export function videoState() {
  const videoId = videoIdOf(location.href);
  const record = initialVideo(videoId);
  const shown = hasVideo(record);
  const breadcrumb = breadcrumbAuthor(videoId);
  const identityHydrated = Boolean(record) || videoIdOf(meta("og:url")) === videoId || Boolean(breadcrumb.handle);
  const detailText =
    firstVisibleText(['[data-e2e="browse-video-desc"]', '[data-e2e="browse-username"]', '[data-e2e="video-desc"]']) ||
    meta("og:description");
  const hydrated = identityHydrated && (Boolean(record) || (shown && Boolean(detailText || breadcrumb.handle)));
  const unavailableText = text(
    firstVisible([
      '[data-e2e="video-unavailable"]',
      '[data-e2e="browse-video-error"]',
      '[data-e2e="video-error"]',
      'main [role="status"]',
      'main [role="alert"]',
      "main h1",
      "main h2",
    ]),
  ).toLowerCase();
  return {
    video_id: videoId,
    state: videoId ? "video_detail" : "other",
    ok: Boolean(videoId) && hydrated,
    site: "tiktok",
    url: location.href,
    ready_state: document.readyState,
    login_required: loginBlocked(shown),
    challenge_required: challengeRequired(),
    unavailable: UNAVAILABLE.some((phrase) => unavailableText.includes(phrase)),
    has_video: shown,
    identity_hydrated: identityHydrated,
  };
}

function authorLink(): HTMLAnchorElement | null {
  const visible = (selector: string) => $$<HTMLAnchorElement>(selector).find(isVisible) ?? null;
  return (
    visible('a[aria-label*="profile on TikTok"][href*="/@"]') ??
    visible('[data-e2e="browse-username"] a[href*="/@"]') ??
    visible('a[data-e2e="browse-user-avatar"]') ??
    visible('a[href*="/@"]')
  );
}

const countOf = (selectors: string[]): string => firstVisibleText(selectors);

function seekDuration(): number {
  const slider = firstVisible(['[role="slider"][aria-label="Seek video"]']);
  const value = slider?.getAttribute("aria-valuetext") || "";
  const parts = value.split(/\s+of\s+/i);
  return parts.length > 1 ? durationSeconds(parts[parts.length - 1]!.trim()) : 0;
}

function hashtagsOf(record: PageData, description: string): string[] {
  const names: string[] = [];
  const add = (name: unknown) => {
    const value = String(name ?? "").trim();
    if (value && !names.includes(value)) names.push(value);
  };
  for (const extra of Array.isArray(record?.textExtra) ? record.textExtra : []) add(extra?.hashtagName);
  for (const match of description.matchAll(/#([^\s#]+)/g)) add(match[1]);
  return names.slice(0, 30);
}

const MEDIA_FILE = /mime_type=video_mp4|\/video\/tos\/|\.mp4([?#]|$)/i;

/** Every media address that the page offers for the video, each once, with where it was found. */
function collectVideoInfo(record: PageData, video: HTMLVideoElement | null, poster: string) {
  const candidates: { url: string; source: string }[] = [];
  const add = (value: unknown, source: string) => {
    const url = allowedMediaUrl(value);
    if (url && !candidates.some((candidate) => candidate.url === url)) candidates.push({ url, source });
  };
  const media = record?.video ?? {};
  add(media.playAddr, "initial_state.playAddr");
  add(media.downloadAddr, "initial_state.downloadAddr");
  for (const entry of Array.isArray(media.bitrateInfo) ? media.bitrateInfo : [])
    add(entry?.PlayAddr?.UrlList?.[0], "initial_state.bitrate");
  if (video) {
    add(video.currentSrc, "video.currentSrc");
    add(video.getAttribute("src"), "video.src");
    for (const source of $$("source", video)) add(source.getAttribute("src"), "source");
  }
  for (const entry of performance.getEntriesByType("resource"))
    if (MEDIA_FILE.test(entry.name)) add(entry.name, "performance.resource");
  add(meta("og:video"), "meta.og:video");
  add(meta("og:video:url"), "meta.og:video:url");
  const urls = candidates.map((candidate) => candidate.url);
  return {
    url: urls[0] ?? "",
    resolved_url: urls.find((url) => /^https?:/i.test(url)) ?? "",
    poster_url: poster,
    source_urls: urls,
    candidates,
  };
}

export function videoDetail() {
  const state = videoState();
  if (!state.ok) return { ok: false, reason: "not_video_detail", state };
  const record = initialVideo(state.video_id) ?? {};
  const video = soleVideo();
  const link = authorLink();
  const breadcrumb = breadcrumbAuthor(state.video_id);
  const stats = record.stats ?? {};
  const description =
    String(record.desc ?? "") ||
    firstVisibleText(['[data-e2e="browse-video-desc"]', '[data-e2e="video-desc"]', '[class*="DivVideoInfo"]']) ||
    meta("og:description") ||
    meta("description");
  const linkUrl = link ? normUrl(link.getAttribute("href")) : "";
  const handle =
    String(record.author?.uniqueId ?? "") ||
    (typeof record.author === "string" ? record.author : "") ||
    breadcrumb.handle ||
    handleOf(linkUrl);
  const timeText = text(
    $$("time", $('[data-e2e="browser-nickname"]') ?? document.createElement("div")).find(isVisible) ??
      $$("time").find(isVisible),
  );
  const playerCover =
    $$<HTMLImageElement>('img[alt="Video Cover"]').find(isVisible) ??
    $<HTMLImageElement>('[aria-label="TikTok video player"] img');
  const cover =
    [record.video?.cover, record.video?.originCover, record.video?.dynamicCover]
      .map((value) => (typeof value === "string" ? value : ""))
      .find(Boolean) ||
    video?.getAttribute("poster") ||
    playerCover?.currentSrc ||
    playerCover?.getAttribute("src") ||
    meta("og:image");
  const coverUrl = cover ? normUrl(cover) : "";
  return {
    entity_type: "video",
    platform: "tiktok",
    video_id: state.video_id,
    url: location.href,
    title: meta("og:title") || description || document.title || "",
    description: collapse(description),
    hashtags: hashtagsOf(record, description),
    created_at: createdAt(record.createTime) || timeText,
    author:
      String(record.author?.nickname ?? "") ||
      breadcrumb.name ||
      text(link ? $(".nickname", link) : null) ||
      text(link) ||
      handle,
    author_id: handle,
    author_internal_id: String(record.author?.id ?? record.authorId ?? ""),
    author_url: handle ? normUrl(`/@${handle}`) : "",
    likes:
      nonZeroCount(stats.diggCount) ||
      countOf(['[data-e2e="like-count"]', 'a[aria-label^="Like this post on TikTok"]']),
    comments_count:
      stats.commentCount !== undefined && stats.commentCount !== null
        ? countText(stats.commentCount)
        : countOf(['[data-e2e="comment-count"]', 'a[aria-label^="Comment this post on TikTok"]']),
    shares:
      nonZeroCount(stats.shareCount) ||
      countOf(['[data-e2e="share-count"]', 'a[aria-label^="Share this post on TikTok"]']),
    favorites:
      nonZeroCount(stats.collectCount) || countOf(['[data-e2e="collect-count"]', '[data-e2e="bookmark-count"]']),
    views: nonZeroCount(stats.playCount),
    duration_seconds: Math.round(
      Number(record.video?.duration) ||
        (video && Number.isFinite(video.duration) ? video.duration : 0) ||
        seekDuration(),
    ),
    cover_url: coverUrl,
    video: collectVideoInfo(record, video, coverUrl),
    top_comments: [],
  };
}

export function playerPlayButton() {
  const button =
    $$('button[aria-label="Play video"]').find(isVisible) ?? $$('button[aria-label="Play"]').find(isVisible);
  return button ? { found: true, ...center(button) } : { found: false };
}

// Opening a post from a grid, and reading the open post: its media, engagement, time and author.
import { commentCount, commentRows } from "./comments";
import { postMetric, type Metric } from "./metrics";
import { hasPostContent, pageState } from "./page_state";
import { resultLinks, searchSurfaceActive } from "./search_surface";
import {
  activePostDialog,
  activePostIdentity,
  all,
  canonicalPageUrl,
  cleanText,
  clickGeometry,
  imageSource,
  instagramUrl,
  isHttps,
  isLoginRoute,
  mainOrDocument,
  MEDIA_DOMAIN,
  ORIGIN,
  metaContent,
  ownedClickPoint,
  postIdentity,
  profileUsername,
  type Json,
  visible,
} from "./site";

const LIKE_ICON =
  'svg[aria-label="Like" i], svg[aria-label="Unlike" i], svg[aria-label="赞"], svg[aria-label="取消赞"]';
const COMMENT_ICON = 'svg[aria-label="Comment" i], svg[aria-label="评论"]';
const COMMENT_LINK = 'a[href*="/c/"]';
const MAX_MEDIA = 20;

const expectedShortcode = (arg: Json): string => cleanText(arg?.shortcode || arg?.id || "", 200);

function cardCandidates(): HTMLAnchorElement[] {
  const seen = new Set<string>();
  const candidates: HTMLAnchorElement[] = [];
  const add = (links: HTMLAnchorElement[]) => {
    for (const link of links) {
      const url = instagramUrl(link.href);
      if (!postIdentity(url) || seen.has(url)) continue;
      seen.add(url);
      candidates.push(link);
    }
  };
  if (searchSurfaceActive()) add(resultLinks());
  add(all('a[href*="/p/"], a[href*="/reel/"]', mainOrDocument()));
  for (const dialog of all('[role="dialog"]').filter(visible)) add(all('a[href*="/p/"], a[href*="/reel/"]', dialog));
  return candidates;
}

export function postCardTarget(arg: Json = {}) {
  const shortcode = expectedShortcode(arg);
  const candidates = cardCandidates();
  let link = candidates.find((candidate) => postIdentity(candidate.href)?.shortcode === shortcode);
  const index = arg?.index;
  if (!link && Number.isInteger(index) && index >= 0) link = candidates[index];
  if (!link) return { ok: false, status: "post_card_not_found", shortcode };
  link.scrollIntoView({ block: "center", inline: "center" });
  const identity = postIdentity(link.href)!;
  const sourceUrl = instagramUrl(link.href);
  const cover = link.querySelector("img[src], video");
  for (const [target, name] of [
    [cover, "cover"],
    [link, "card"],
  ] as const) {
    if (!target) continue;
    const box = target.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) continue;
    const geometry = clickGeometry(target);
    const top = document.elementFromPoint(geometry.x, geometry.y);
    const owned = top && (top === link || top === target || link.contains(top) || top.closest("a[href]") === link);
    if (!owned) return { ok: false, status: "post_card_click_point_obscured", shortcode, source_url: sourceUrl };
    return {
      ok: true,
      target: name,
      shortcode: identity.shortcode,
      kind: identity.kind,
      source_url: sourceUrl,
      hit_owned: true,
      ...geometry,
    };
  }
  return { ok: false, status: "post_card_zero_sized", shortcode };
}

export function postOpenState(arg: Json = {}) {
  const expected = expectedShortcode(arg);
  const identity = activePostIdentity();
  const dialog = activePostDialog(identity);
  const matches = Boolean(identity) && (!expected || identity!.shortcode === expected);
  const ready = matches && Boolean(dialog) && postDetail().ok;
  const state = pageState();
  let status = "post_not_open";
  // An overlay takes the post's address before it mounts: only a post that shows as a page of its own is one.
  if (identity && !matches) status = "wrong_post";
  else if (matches && !dialog)
    status = hasPostContent() && !overlayArticle() ? "full_page_navigation" : "post_unhydrated";
  else if (matches && !ready) status = "post_unhydrated";
  else if (ready) status = "post_open";
  const loginRequired = isLoginRoute() || state.login_gate_present;
  return {
    ok: ready && !loginRequired && !state.challenge_required && !state.rate_limited,
    status,
    expected_shortcode: expected,
    shortcode: identity?.shortcode ?? "",
    kind: identity?.kind ?? "",
    url: location.href,
    has_dialog: Boolean(dialog),
    content_ready: ready,
    login_required: loginRequired,
    challenge_required: state.challenge_required,
    rate_limited: state.rate_limited,
  };
}

export function closePostTarget() {
  const identity = activePostIdentity();
  const dialog = activePostDialog(identity);
  if (!dialog) return { ok: false, status: "post_dialog_not_found" };
  const shortcode = identity!.shortcode;
  for (const button of all('button, [role="button"]', dialog).filter(visible)) {
    const label = cleanText(`${button.getAttribute("aria-label") || ""} ${button.innerText || ""}`, 200);
    if (!/^(?:close|关闭|cerrar|fermer|schlie(?:ß|ss)en|chiudi|閉じる)$/i.test(label)) continue;
    const point = ownedClickPoint(button);
    if (point) return { ok: true, hit_owned: true, shortcode, ...point, label };
  }
  const icon = ['svg[aria-label="Close" i]', 'svg[aria-label="关闭"]', '[data-testid*="close" i]']
    .map((selector) => all(selector).find(visible))
    .find(Boolean);
  if (!icon) return { ok: false, status: "post_close_control_not_found" };
  const target = icon.closest<HTMLElement>('button, [role="button"]') ?? icon;
  const frame = dialog.getBoundingClientRect();
  const box = target.getBoundingClientRect();
  const associated = box.left >= frame.right - 32 && box.left <= frame.right + 360 && box.top <= frame.top + 180;
  const point = associated ? ownedClickPoint(target) : null;
  if (point)
    return {
      ok: true,
      hit_owned: true,
      shortcode,
      ...point,
      label: cleanText(target.getAttribute("aria-label") || "", 200),
    };
  return { ok: false, status: associated ? "post_close_control_obscured" : "post_close_control_unowned" };
}

export function overlayArticle(): Element | null {
  const dialog = document.querySelector('[role="dialog"]');
  return dialog ? (dialog.querySelector("article") ?? dialog) : null;
}

export function postRoot(): Element {
  const identity = activePostIdentity();
  const dialog = activePostDialog(identity) ?? overlayArticle();
  if (dialog) return dialog;
  const root = mainOrDocument();
  const articles = all("article", root);
  const linked = articles.find((article) =>
    all<HTMLAnchorElement>("a[href]", article).some(
      (link) => postIdentity(link.href)?.shortcode === identity?.shortcode,
    ),
  );
  if (linked) return linked;
  if (articles.length === 1) return articles[0]!;
  return (document.querySelector("main") ?? document.documentElement) as Element;
}

/** A few kilobytes that the player fetches: never the video itself. */
export function isByteRangePreview(address: string): boolean {
  try {
    const names = [...new URL(address).searchParams.keys()].map((name) => name.toLowerCase());
    return names.includes("bytestart") || names.includes("byteend");
  } catch {
    return /(?:^|[?&])byte(?:start|end)=/i.test(address);
  }
}

const isWholeVideo = (address: string): boolean => isHttps(address) && !isByteRangePreview(address);

export function videoSourceUrl(video: HTMLVideoElement | null | undefined): string {
  if (!video) return "";
  const source = video.querySelector<HTMLSourceElement>("source[src]");
  const candidates = [video.getAttribute("src"), source?.getAttribute("src"), video.currentSrc, video.src, source?.src];
  return candidates.find((candidate): candidate is string => Boolean(candidate) && isWholeVideo(candidate!)) ?? "";
}

interface MediaItem {
  type: "image" | "video";
  url: string;
  poster_url: string;
  alt: string;
}

/** A Reel paints its still as a picture of its own: that is its cover, not a second slide. */
function foldCoverIntoVideo(items: MediaItem[]): MediaItem[] {
  const videos = items.filter((item) => item.type === "video");
  const images = items.filter((item) => item.type === "image");
  if (videos.length !== 1 || images.length !== 1 || videos[0]!.poster_url) return items;
  videos[0]!.poster_url = images[0]!.url;
  return items.filter((item) => item !== images[0]);
}

const isProfilePicture = (address: string): boolean => /\/t51\.\d+-19\//i.test(address);
const isGif = (address: string): boolean => /\.gif(?:\?|$)/i.test(address);

function overlayMedia(article: Element): MediaItem[] {
  const items: MediaItem[] = [];
  for (const node of all("video, img[src]", article)) {
    if (items.length >= MAX_MEDIA) break;
    if (node instanceof HTMLVideoElement) {
      const poster = node.getAttribute("poster") || "";
      items.push({ type: "video", url: videoSourceUrl(node), poster_url: isHttps(poster) ? poster : "", alt: "" });
      continue;
    }
    const image = node as HTMLImageElement;
    const address = imageSource(image);
    const alt = cleanText(image.getAttribute("alt") || "", 3000);
    if (/(profile picture|头像)/i.test(alt) || isGif(address) || isProfilePicture(address) || !isHttps(address))
      continue;
    items.push({ type: "image", url: address, poster_url: "", alt });
  }
  return foldCoverIntoVideo(items);
}

function mediaKey(address: string): string {
  try {
    const url = new URL(address);
    return url.host + url.pathname;
  } catch {
    return address;
  }
}

function scriptVideoUrls(): string[] {
  const found: string[] = [];
  for (const script of all('script[type="application/json"], script:not([src])')) {
    const text = script.textContent || "";
    if (!text.includes("video_url")) continue;
    for (const match of text.matchAll(/"video_url"\s*:\s*("(?:[^"\\]|\\.)*")/g)) {
      try {
        found.push(JSON.parse(match[1]!));
      } catch {
        // A broken escape names no file.
      }
    }
  }
  return found;
}

function timedVideoUrls(): string[] {
  const entries = performance.getEntriesByType("resource").map((entry) => entry.name);
  return entries.reverse().filter((address) => {
    if (!isWholeVideo(address)) return false;
    const path = address.split("?")[0]!;
    return path.endsWith(".mp4") || /\/t16\//.test(address) || new RegExp(`${MEDIA_DOMAIN}.*video`, "i").test(address);
  });
}

function postMedia(shortcode: string): MediaItem[] {
  const root = activePostDialog(activePostIdentity()) ?? document.querySelector("main") ?? document;
  const articles = all("article", root);
  const holds = (node: ParentNode) =>
    all<HTMLAnchorElement>("a[href]", node).some((link) => postIdentity(link.href)?.shortcode === shortcode);
  const container = [root, ...articles].find(holds) ?? (articles.length === 0 ? root : null);
  const items: MediaItem[] = [];
  const keys = new Map<string, MediaItem>();
  const add = (item: MediaItem) => {
    const key = mediaKey(item.url || item.poster_url);
    const held = keys.get(key);
    if (held) {
      if (item.type === "video" && held.type === "image") items[items.indexOf(held)] = item;
      else return;
    } else items.push(item);
    keys.set(key, item);
  };
  for (const node of container ? all("video, video source[src], img[src]", container) : []) {
    if (items.length >= MAX_MEDIA) break;
    const link = node.closest<HTMLAnchorElement>("a[href]");
    const identity = link ? postIdentity(link.href) : null;
    if (link && (!identity || identity.shortcode !== shortcode)) continue;
    const video = node instanceof HTMLVideoElement ? node : node.closest("video");
    if (video) {
      if (node !== video) continue;
      const poster = video.getAttribute("poster") || "";
      const url = videoSourceUrl(video);
      const posterUrl = isHttps(poster) ? poster : "";
      if (url || posterUrl) add({ type: "video", url, poster_url: posterUrl, alt: "" });
      continue;
    }
    const image = node as HTMLImageElement;
    const address = imageSource(image);
    const alt = cleanText(image.getAttribute("alt") || "", 3000);
    if (
      /(profile picture|头像|foto del perfil|photo de profil)/i.test(alt) ||
      isGif(address) ||
      isProfilePicture(address)
    )
      continue;
    if (isHttps(address)) add({ type: "image", url: address, poster_url: "", alt });
  }
  if (!items.some((item) => item.type === "video")) {
    const candidates = [metaContent("og:video"), metaContent("og:video:secure_url")];
    // The page's data and the files that it fetched can belong to other posts (a grid's Reels, a video being saved):
    // they name this post's file only when it has a player, whose own source is a mere fragment.
    if (container?.querySelector("video")) {
      for (const address of scriptVideoUrls()) if (candidates.length < 20) candidates.push(address);
      for (const address of timedVideoUrls()) if (candidates.length < 30) candidates.push(address);
    }
    const video = candidates.find(isWholeVideo);
    if (video) {
      const poster = items.find((item) => item.type === "image")?.url ?? "";
      add({ type: "video", url: video, poster_url: poster, alt: metaContent("og:title") });
    }
  }
  const image = metaContent("og:image");
  if (image && items.length < MAX_MEDIA && postIdentity(metaContent("og:url"))?.shortcode === shortcode)
    add({ type: "image", url: image, poster_url: "", alt: "" });
  return foldCoverIntoVideo(items);
}

function countBeside(icon: Element, bar: Element): Metric {
  for (let node: Element | null = icon; node && node !== bar; node = node.parentElement) {
    for (let sibling = node.nextElementSibling; sibling; sibling = sibling.nextElementSibling) {
      if (sibling.querySelector("svg")) continue;
      const metric = postMetric(cleanText(sibling, 100), "visible");
      if (metric.value !== null) return metric;
    }
  }
  return { value: null, source: "unavailable", approximate: false };
}

function actionBar(root: Element): Element | null {
  for (const icon of all(COMMENT_ICON, root)) {
    for (let node = icon.parentElement; node && root.contains(node); node = node.parentElement) {
      if (node.querySelector(COMMENT_LINK)) break;
      if (node.querySelector(LIKE_ICON)) return node;
      if (node === root) break;
    }
  }
  return null;
}

function postEngagement(root: Element, description: string) {
  const unavailable: Metric = { value: null, source: "unavailable", approximate: false };
  let likes = unavailable;
  let comments = unavailable;
  const bar = actionBar(root);
  if (bar) {
    const like = bar.querySelector(LIKE_ICON);
    const comment = bar.querySelector(COMMENT_ICON);
    if (like) likes = countBeside(like, bar);
    if (comment) comments = countBeside(comment, bar);
    const following = bar.closest("section")?.nextElementSibling;
    if (likes.value === null && following && !following.querySelector(COMMENT_LINK)) {
      const text = cleanText(following, 300);
      if (/^\s*[\d.,]+\s*[KMB万亿]?\s*(?:likes?|次赞|赞)\s*$/i.test(text)) likes = postMetric(text, "visible");
      else if (/^liked by[\s\S]+and others$/i.test(text)) likes = { value: null, source: "hidden", approximate: false };
    }
  }
  const fromDescription = (labels: string): Metric => {
    const match = new RegExp(`([\\d.,]+\\s*[KMB万亿]?)\\s*(?:${labels})`, "i").exec(description);
    return match ? postMetric(match[1]!, "metadata") : unavailable;
  };
  if (likes.value === null && likes.source !== "hidden") likes = fromDescription("likes?|次赞|赞");
  if (comments.value === null && comments.source !== "hidden") comments = fromDescription("comments?|条评论|评论");
  return { likes: likes.value, comments: comments.value, provenance: { likes, comments } };
}

function postTimes(root: Element): HTMLTimeElement[] {
  return all<HTMLTimeElement>("time[datetime]", root).filter((time) => !time.closest(COMMENT_LINK));
}

function postPublishedAt(root: Element, shortcode: string): string {
  const times = postTimes(root);
  const own = times.find((time) => {
    const link = time.closest<HTMLAnchorElement>("a[href]");
    return link && postIdentity(link.href)?.shortcode === shortcode;
  });
  return (own ?? times[0])?.getAttribute("datetime") || "";
}

function postAuthor(root: Element, description: string, canonical: string): { username: string; url: string } {
  const links = all<HTMLAnchorElement>("a[href]", root);
  const firstTime = postTimes(root)[0];
  const before = firstTime
    ? links.find(
        (link) =>
          profileUsername(link.getAttribute("href")) &&
          link.compareDocumentPosition(firstTime) & Node.DOCUMENT_POSITION_FOLLOWING,
      )
    : undefined;
  const anywhere = before ?? links.find((link) => profileUsername(link.getAttribute("href")));
  if (anywhere) {
    const username = profileUsername(anywhere.getAttribute("href"));
    return { username, url: instagramUrl(`/${username}/`) };
  }
  const segments = new URL(canonical).pathname.split("/").filter(Boolean);
  if (segments.length === 3 && /^(p|reel)$/i.test(segments[1]!)) {
    const username = segments[0]!.toLowerCase();
    return { username, url: instagramUrl(`/${username}/`) };
  }
  const named = /-\s*([A-Za-z0-9._]+)\s*(?:,|，|\bon\b)/i.exec(description)?.[1] ?? "";
  return { username: named, url: named ? instagramUrl(`/${named}/`) : "" };
}

export function postDetail() {
  const identity = activePostIdentity();
  const state = pageState();
  if (!identity) return { ok: false, status: "not_post", url: location.href, page_state: state };
  const shortcode = identity.shortcode;
  const canonical =
    postIdentity(canonicalPageUrl())?.shortcode === shortcode ? canonicalPageUrl() : location.href.split(/[?#]/)[0]!;
  const overlay = overlayArticle();
  const declared = postIdentity(metaContent("og:url"));
  const description =
    !overlay && (!declared || declared.shortcode === shortcode)
      ? metaContent("description") || metaContent("og:description")
      : "";
  const root = postRoot();
  const caption =
    cleanText(root.querySelector("h1"), 20000) ||
    cleanText(/[:：]\s*["“]([\s\S]*)["”]\.?\s*$/.exec(description)?.[1] ?? "", 20000);
  const author = postAuthor(root, description, canonical);
  const media = overlay ? overlayMedia(root) : postMedia(shortcode);
  const videoUrl =
    (overlay ? videoSourceUrl(root.querySelector("video")) : "") ||
    media.find((item) => item.type === "video")?.url ||
    "";
  const kind = videoUrl || root.querySelector("video") ? "reel" : identity.kind;
  const engagement = postEngagement(root, description);
  const publishedAt = postPublishedAt(root, shortcode);
  const rows = commentRows(100);
  const missing = [
    ...(author.username ? [] : ["author"]),
    ...(publishedAt ? [] : ["published_at"]),
    ...(engagement.likes === null ? ["likes"] : []),
    ...(engagement.comments === null ? ["comment_count"] : []),
  ];
  const content = Boolean(caption || author.username || media.length);
  let status = content ? kind : "unhydrated";
  if (!content && state.login_required) status = "login_required";
  return {
    ok: content && !state.challenge_required && !state.rate_limited,
    status,
    complete: missing.length === 0,
    missing_fields: missing,
    id: shortcode,
    shortcode,
    kind,
    url: `${ORIGIN}/p/${shortcode}/`,
    author,
    caption,
    published_at: publishedAt,
    video_url: videoUrl,
    media,
    engagement: { ...engagement, visible_comments: commentCount(rows) },
    login_gate_present: state.login_gate_present,
    challenge_required: state.challenge_required,
    rate_limited: state.rate_limited,
  };
}

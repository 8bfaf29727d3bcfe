// A profile's header and its grid of posts and Reels.
import { labelledCount, postMetric } from "./metrics";
import { challengeRequired, hasProfileContent, pageState, rateLimited } from "./page_state";
import { collectorLimit, scrollStep } from "./search";
import { searchResultStability, SETTLED_MS } from "./search_surface";
import {
  all,
  cleanText,
  imageSource,
  instagramUrl,
  inViewport,
  isLoginRoute,
  isOutsideInstagram,
  mainOrDocument,
  metaContent,
  postIdentity,
  profilePageUsername,
  REDIRECT_HOST,
  type Json,
  visible,
} from "./site";

const PRIVATE_LINES = ["This profile is private", "Follow to see their photos and videos."];

function viewReading(link: Element) {
  const icon = link.querySelector('svg[aria-label="View Count Icon" i]');
  if (visible(icon)) {
    for (let node: Element | null = icon; node && node !== link; node = node.parentElement) {
      const siblings: Element[] = [];
      for (let next = node.nextElementSibling; next; next = next.nextElementSibling) siblings.push(next);
      for (const shown of siblings) {
        if (!visible(shown) || shown.querySelector("svg")) continue;
        const text = cleanText(shown, 100);
        if (!/^[\d.,]+\s*[KMB万亿]?$/i.test(text)) continue;
        const metric = postMetric(text, "visible_reels_grid");
        return {
          view_count: metric.value,
          view_count_text: text,
          view_count_approximate: metric.approximate,
          view_count_source: metric.source,
        };
      }
    }
  }
  return { view_count: null, view_count_source: "unavailable" };
}

export function profilePosts(arg: Json = {}) {
  const limit = collectorLimit(arg?.limit);
  const username = profilePageUsername();
  const seen = new Set<string>();
  const cards = [];
  for (const link of all<HTMLAnchorElement>('a[href*="/p/"], a[href*="/reel/"]', mainOrDocument())) {
    if (cards.length >= limit) break;
    const url = instagramUrl(link.href);
    const identity = postIdentity(url);
    if (!identity || seen.has(identity.shortcode)) continue;
    const segments = new URL(url).pathname.split("/").filter(Boolean);
    if (segments.length >= 3 && segments[0]!.toLowerCase() !== username) continue;
    if (arg?.viewport_only && !inViewport(link)) continue;
    seen.add(identity.shortcode);
    const image = link.querySelector<HTMLImageElement>("img");
    cards.push({
      kind: identity.kind,
      id: identity.shortcode,
      shortcode: identity.shortcode,
      url,
      title: cleanText(image?.getAttribute("alt") || "", 2000),
      thumbnail_url: imageSource(image),
      position: cards.length + 1,
      ...viewReading(link),
    });
  }
  return cards;
}

export function scrollPosts(arg: Json = {}) {
  if (!profilePageUsername() || postIdentity(location.href))
    return { ok: false, status: "not_profile", url: location.href };
  const before = scrollY;
  const beforeCount = profilePosts({ limit: 100 }).length;
  scrollTo(0, before + scrollStep(arg, before, innerHeight));
  const after = scrollY;
  return {
    ok: !isLoginRoute() && !challengeRequired() && !rateLimited(),
    before,
    after,
    before_count: beforeCount,
    post_count: profilePosts({ limit: 100 }).length,
    at_end: innerHeight + after >= document.documentElement.scrollHeight - 8,
  };
}

function outboundAddress(link: HTMLAnchorElement): string {
  try {
    const url = new URL(link.href);
    if (url.hostname.toLowerCase() === REDIRECT_HOST) {
      const target = url.searchParams.get("u") || "";
      return /^https?:\/\//i.test(target) ? target : "";
    }
    return url.href;
  } catch {
    return "";
  }
}

function externalUrl(): string {
  for (const root of [document.querySelector("header"), document.querySelector("main")]) {
    for (const link of root ? all<HTMLAnchorElement>("a[href]", root) : []) {
      const address = outboundAddress(link);
      if (address && isOutsideInstagram(address)) return address;
    }
  }
  return "";
}

export function profilePrivateNotice(): string {
  const main = document.querySelector("main");
  if (!main) return "";
  const glyph = all("svg[role='img']", main).find(
    (svg) =>
      visible(svg) &&
      !svg.closest("header") &&
      svg.getAttribute("viewBox") === "0 0 96 96" &&
      (svg.querySelector("path")?.getAttribute("d") || "").startsWith("M60.931 70.001"),
  );
  let notice = "";
  for (let node = glyph?.parentElement, level = 0; node && level < 8; node = node.parentElement, level++) {
    if (node === main || node.querySelector("header")) break;
    const spans = all("span", node)
      .filter(visible)
      .map((span) => cleanText(span, 200))
      .filter(Boolean);
    const text = spans.length ? spans.join("\n") : cleanText(node, 500);
    if (text.length >= 12 && text.length <= 280) notice = text;
  }
  if (notice) return notice;
  const lines = new Set(
    all("span", main)
      .filter((span) => visible(span) && !span.closest("header"))
      .map((span) => cleanText(span, 200))
      .filter((text) => PRIVATE_LINES.includes(text)),
  );
  return [...lines].join("\n");
}

export function profileDetail() {
  const username = profilePageUsername();
  const state = pageState();
  const loginRequired = state.login_required || state.login_gate_present;
  if (!username) {
    return {
      ok: false,
      status: "not_profile",
      url: location.href,
      page_state: state,
      login_required: loginRequired,
      challenge_required: state.challenge_required,
      rate_limited: state.rate_limited,
    };
  }
  const description = metaContent("description") || metaContent("og:description");
  const title = metaContent("og:title") || document.title || "";
  const displayName = cleanText(/^(.+?)\s*\(@([A-Za-z0-9._]+)\)/.exec(title)?.[1] ?? "", 500);
  const bio = cleanText(/["“]([\s\S]+)["”]\s*$/.exec(description)?.[1] ?? "", 5000);
  const header = cleanText(document.querySelector("header"), 4000);
  const count = (labels: string, numberFirst = true, labelFirst = false) =>
    labelledCount(header, labels, numberFirst, labelFirst) ??
    labelledCount(description, labels, numberFirst, labelFirst);
  const followingAfter = (text: string) => labelledCount(text, "following|已关注|フォロー中", false, true);
  const followingBefore = (text: string) => labelledCount(text, "following|フォロー中", true, false);
  const following =
    followingAfter(header) ?? followingBefore(header) ?? followingAfter(description) ?? followingBefore(description);
  const notice = profilePrivateNotice();
  const cards = profilePosts({ limit: 100 });
  const postCount = count("posts?|篇帖子|投稿");
  const content = hasProfileContent() && Boolean(title || description || cards.length || notice);
  const stable = searchResultStability(cards.length, `profile-grid:${username}`) >= SETTLED_MS;
  const reelsTab = /^\/[A-Za-z0-9._]+\/reels\/?$/i.test(location.pathname);
  const ready = Boolean(notice) || (stable && (cards.length > 0 || postCount === 0 || reelsTab));
  let status = state.login_required ? "login_required" : "unhydrated";
  if (content) status = ready ? "profile" : "hydrating";
  const reelsLink = all<HTMLAnchorElement>("main a[href]").find(
    (link) => new URL(link.href).pathname.replace(/\/+$/, "").toLowerCase() === `/${username}/reels`,
  );
  return {
    ok: content && ready && !loginRequired && !state.challenge_required && !state.rate_limited,
    status,
    id: username,
    username,
    url: instagramUrl(`/${username}/`),
    display_name: displayName,
    bio,
    followers: count("followers?|粉丝|フォロワー"),
    following,
    post_count: postCount,
    avatar_url: metaContent("og:image"),
    external_url: externalUrl(),
    visible_post_count: cards.length,
    login_gate_present: state.login_gate_present,
    login_required: loginRequired,
    challenge_required: state.challenge_required,
    rate_limited: state.rate_limited,
    reels_url: reelsLink ? instagramUrl(reelsLink.href) : "",
    ...(notice ? { private: true, private_notice: notice } : {}),
  };
}

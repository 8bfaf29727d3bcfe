// The search callables: the state of a surface, its query, its panel of accounts, and its grid of results.
import { challengeRequired, rateLimited } from "./page_state";
import {
  currentSearchQuery,
  explicitSearchEmpty,
  normalizedQuery,
  resultKind,
  resultLinks,
  searchInput,
  searchResultStability,
  searchSurfaceActive,
  SETTLED_MS,
} from "./search_surface";
import {
  all,
  canonicalPageUrl,
  cleanText,
  clickGeometry,
  imageSource,
  instagramUrl,
  inViewport,
  isHttps,
  isLoginRoute,
  mainOrDocument,
  ownedClickPoint,
  postIdentity,
  profileUsername,
  type Json,
  visible,
} from "./site";
import { isScrollable } from "../common/geometry";

const SEARCH_CONTROL_LABEL = /^(search|搜索|buscar|rechercher|suchen|cerca|検索)$/i;
const ACCOUNT_ROW_CHROME = /^(follow|following|requested|message|关注|已关注|发消息)$/i;
const GENERIC_CARD_LABEL = /^(reels?|clips?|videos?|photos?|posts?|carousels?|视频|图片|帖子)$/i;

export function searchState(arg: Json = {}) {
  const expected = cleanText(arg?.query || "", 1000);
  const query = currentSearchQuery();
  const login = isLoginRoute();
  const challenge = challengeRequired();
  const limited = rateLimited();
  const valid = searchSurfaceActive();
  const count = valid ? resultLinks().length : 0;
  const empty = valid && explicitSearchEmpty();
  const matches = !expected || normalizedQuery(expected) === normalizedQuery(query);
  const stable = searchResultStability(count, `${location.pathname}\n${query}`);
  const settled = count > 0 && stable >= SETTLED_MS;
  const hydrated = document.readyState !== "loading" && (settled || empty || login || challenge || limited);
  let status = "unhydrated";
  if (login) status = "login_required";
  else if (challenge) status = "challenge_required";
  else if (limited) status = "rate_limited";
  else if (!valid) status = "not_search_surface";
  else if (!matches) status = "query_mismatch";
  else if (count > 0 && !settled) status = "hydrating";
  else if (settled) status = "results";
  else if (empty) status = "empty";
  return {
    ok: valid && matches && !login && !challenge && !limited && hydrated,
    status,
    url: location.href,
    canonical_url: canonicalPageUrl(),
    valid_route: valid,
    expected_query: expected,
    query,
    query_matches: matches,
    result_count: count,
    empty,
    hydrated,
    login_required: login,
    challenge_required: challenge,
    rate_limited: limited,
  };
}

export function setSearchQuery(arg: Json = {}) {
  const query = cleanText(arg?.query || "", 1000);
  if (!query) return { ok: false, status: "invalid_query", query: "" };
  if (isLoginRoute()) return { ok: false, status: "login_required", query: "" };
  const input = searchInput();
  if (!input) return { ok: false, status: "search_input_not_found", query: "" };
  input.focus();
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
  if (setter) setter.call(input, query);
  else input.value = query;
  input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: query }));
  input.dispatchEvent(new Event("change", { bubbles: true }));
  const accepted = input.value === query;
  return { ok: accepted, status: accepted ? "query_set" : "query_rejected", query: input.value };
}

export function openSearch() {
  if (isLoginRoute()) return { ok: false, status: "login_required" };
  if (searchInput()) return { ok: true, already_open: true, status: "search_open" };
  for (const candidate of all('svg[aria-label], [aria-label], a, [role="link"], [role="button"]')) {
    const label = cleanText(candidate.getAttribute("aria-label") || candidate.innerText || "", 40);
    if (!SEARCH_CONTROL_LABEL.test(label)) continue;
    const control = candidate.closest<HTMLElement>('a, button, [role="link"], [role="button"]') ?? candidate;
    if (control.matches("input, textarea") || !visible(control)) continue;
    if (control.getBoundingClientRect().left > 420) continue;
    return { ok: false, already_open: false, status: "search_control", ...clickGeometry(control) };
  }
  return { ok: false, status: "search_control_not_found" };
}

function accountsPanel(input: HTMLInputElement): Element | null {
  let node = input.parentElement;
  for (let level = 0; node && level < 8; level++, node = node.parentElement) {
    if (node.querySelector('a[href="/direct/inbox"], a[href="/direct/inbox/"]')) return null;
    if (all<HTMLAnchorElement>("a[href]", node).some((link) => profileUsername(link.href))) return node;
  }
  return null;
}

function accountRecord(link: HTMLAnchorElement, username: string, position: number) {
  const avatarAlt = [`${username}'s profile picture`, `${username}的头像`];
  const lines = cleanText(link, 500)
    .split("\n")
    .map((line) => cleanText(line, 200))
    .filter((line) => line && !ACCOUNT_ROW_CHROME.test(line) && !avatarAlt.includes(line.toLowerCase()));
  const handle = lines.findIndex((line) => line.toLowerCase() === username);
  if (handle >= 0) lines.splice(handle, 1);
  const image = link.querySelector<HTMLImageElement>("img[src], img[srcset]");
  const avatar = imageSource(image);
  return {
    position,
    username,
    name: lines[0] ?? "",
    url: instagramUrl(link.href),
    subtitle: lines.slice(1).join("\n"),
    avatar_url: isHttps(avatar) ? avatar : "",
  };
}

export function accountSuggestions(arg: Json = {}) {
  const expected = cleanText(arg?.query || "", 1000);
  const none = { count: 0, accounts: [] };
  if (isLoginRoute()) return { ok: false, status: "login_required", query: "", ...none };
  const input = searchInput();
  if (!input) return { ok: false, status: "search_input_not_found", query: "", ...none };
  const query = cleanText(input.value, 1000);
  if (expected && normalizedQuery(expected) !== normalizedQuery(query))
    return { ok: false, status: "query_mismatch", query, expected_query: expected, ...none };

  const panel = accountsPanel(input);
  const seen = new Set<string>();
  const accounts = [];
  for (const link of panel ? all<HTMLAnchorElement>('a[href], [role="link"][href]', panel) : []) {
    const username = profileUsername(link.getAttribute("href"));
    if (!username || !visible(link) || seen.has(username)) continue;
    seen.add(username);
    accounts.push(accountRecord(link, username, accounts.length + 1));
  }
  const key = `accounts:${query}\n${accounts.map((account) => account.username).join("\n")}`;
  const settled = searchResultStability(accounts.length, key) >= 800;
  let status = "hydrating";
  if (accounts.length && settled) status = "results";
  else if (!accounts.length && settled && query) status = "empty";
  const ok = status !== "hydrating";
  return { ok, status, query, count: accounts.length, accounts: ok ? accounts : [] };
}

/** A card's centre, only where a click lands on the card itself and not on an overlay left above it. */
export function clickResult(arg: Json = {}) {
  const id = cleanText(arg?.id || arg?.shortcode || "", 80);
  const link = resultLinks().find((candidate) => postIdentity(candidate.href)?.shortcode === id);
  if (!link) return { ok: false, error: "card_not_found", id };
  link.scrollIntoView({ block: "center", inline: "center" });
  const video = link.querySelector("video");
  const image = link.querySelector("img");
  const target = visible(video) ? video : visible(image) ? image : link;
  const box = target.getBoundingClientRect();
  if (box.width <= 0 || box.height <= 0) return { ok: false, error: "card_zero_sized", id };
  const point = ownedClickPoint(target);
  if (!point) return { ok: false, error: "card_click_point_obscured", id };
  return { ok: true, id, target: target === link ? "link" : target.tagName.toLowerCase(), ...point };
}

export function closeOverlay() {
  const dialog = document.querySelector('[role="dialog"]');
  for (const candidate of all('button, [role="button"], svg[aria-label], [aria-label]', dialog ?? document)) {
    const label = cleanText(`${candidate.getAttribute("aria-label") || ""} ${candidate.innerText || ""}`, 80);
    if (!/^(close|关闭|cerrar|fermer)$/i.test(label)) continue;
    const node = candidate.closest<HTMLElement>('button, [role="button"]') ?? candidate;
    const box = node.getBoundingClientRect();
    if (!visible(node) || box.width <= 0 || box.height <= 0) continue;
    return { ok: true, label, ...clickGeometry(node) };
  }
  return { ok: false, error: "close_button_not_found", dialog: Boolean(dialog) };
}

/** The media of a grid card, as far as the page exposes whole https files. */
export function cardMedia(link: Element) {
  const image = link.querySelector<HTMLImageElement>("img[src], img[srcset]");
  const video = link.querySelector("video");
  const source = video?.querySelector("source[src]") as HTMLSourceElement | null | undefined;
  const videoAddress = video ? video.currentSrc || video.getAttribute("src") || source?.src || "" : "";
  const poster = video?.getAttribute("poster") || "";
  const imageAddress = imageSource(image) || (isHttps(poster) ? poster : "");
  const badge = cleanText(link.querySelector("svg[aria-label], [aria-label]")?.getAttribute("aria-label") || "", 80);
  return {
    thumbnail_url: isHttps(imageAddress) ? imageAddress : "",
    video_url: isHttps(videoAddress) ? videoAddress : "",
    alt: cleanText(image?.getAttribute("alt") || "", 1000),
    badge,
    reel: Boolean(videoAddress) || /^reels?$/i.test(badge),
  };
}

const clamp = (value: unknown, fallback: number, least: number, most: number): number =>
  Math.min(most, Math.max(least, Number(value) || fallback));

export const collectorLimit = (value: unknown): number => clamp(value, 25, 1, 100);

export function searchResults(arg: Json = {}) {
  const limit = collectorLimit(arg?.limit);
  const results = [];
  for (const link of resultLinks()) {
    if (results.length >= limit) break;
    if (arg?.viewport_only && !inViewport(link)) continue;
    const url = instagramUrl(link.href);
    let kind = resultKind(url);
    const identity = postIdentity(url);
    const segments = new URL(url).pathname.split("/").filter(Boolean);
    const id = identity?.shortcode || (kind === "profile" ? profileUsername(url) : segments.at(-1) || url);
    const media = cardMedia(link);
    if (kind === "post" && media.reel) kind = "reel";
    const card = link.closest("li, article, [role='listitem']") ?? link;
    const meaningful = (line: string) => {
      const cleaned = cleanText(line, 500);
      return cleaned && !GENERIC_CARD_LABEL.test(cleaned) && cleaned !== media.badge ? cleaned : "";
    };
    const lines = cleanText(card, 2000).split("\n").map(meaningful).filter(Boolean);
    const own = meaningful(cleanText(link, 500).split("\n")[0] ?? "");
    const title = own || lines[0] || meaningful(media.alt) || "";
    results.push({
      kind,
      id,
      url,
      title,
      subtitle: lines
        .filter((line) => line !== title)
        .slice(0, 3)
        .join("\n"),
      thumbnail_url: media.thumbnail_url,
      video_url: media.video_url,
      media_description: meaningful(media.alt),
      position: results.length + 1,
    });
  }
  return results;
}

/** Where a surface scrolls: its nearest scrollable box, else the window. */
export function scrollTarget(start: Element | null): { element: Element; window: boolean } {
  for (let node = start; node && node !== document.body; node = node.parentElement) {
    if (isScrollable(node)) return { element: node, window: false };
  }
  return { element: document.scrollingElement || document.documentElement, window: true };
}

export function scrollStep(arg: Json, offset: number, viewport: number): number {
  if (arg?.to_top) return -offset;
  if (arg?.nudge_up) return -Math.max(240, Math.floor(viewport * 0.35));
  return Math.max(520, Math.floor(viewport * 0.82));
}

export function scrollResults(arg: Json = {}) {
  const links = resultLinks();
  const target = scrollTarget(links.at(-1) ?? (mainOrDocument() as Element));
  const viewport = target.window ? innerHeight : target.element.clientHeight;
  const before = target.element.scrollTop;
  target.element.scrollTop = before + scrollStep(arg, before, viewport);
  const after = target.element.scrollTop;
  return {
    ok: searchSurfaceActive() && !isLoginRoute() && !challengeRequired() && !rateLimited(),
    before,
    after,
    result_count: resultLinks().length,
    at_end: after + viewport >= target.element.scrollHeight - 8,
  };
}

// X's addresses: canonical forms, post and profile identities, and search tabs.

export const X_DOMAIN = "x.com";
export const X_FORMER_DOMAIN = "twitter.com";
export const X_ORIGIN = `https://${X_DOMAIN}`;

/** First path segments that are X's own pages, never a user name. */
export const RESERVED = new Set([
  "compose",
  "explore",
  "home",
  "i",
  "intent",
  "login",
  "messages",
  "notifications",
  "search",
  "settings",
  "share",
  "signup",
]);

const PROFILE_TABS: Record<string, string> = {
  with_replies: "replies",
  replies: "replies",
  reposts: "reposts",
  highlights: "highlights",
  articles: "articles",
  media: "media",
  likes: "likes",
};

const HANDLE = /^[A-Za-z0-9_]{1,15}$/;

export const isUsername = (name: string): boolean => HANDLE.test(name) && !RESERVED.has(name.toLowerCase());

export interface Identity {
  username: string;
  id: string;
}

function parsed(raw: unknown): URL | null {
  if (!raw) return null;
  try {
    return new URL(String(raw), location.href);
  } catch {
    return null;
  }
}

const segmentsOf = (url: URL): string[] => url.pathname.split("/").filter(Boolean);

const onHost = (host: string, domain: string): boolean => host === domain || host.endsWith(`.${domain}`);

export const profileUrl = (username: string): string => (username ? `${X_ORIGIN}/${username}` : "");

/** The address on X's own host without fragment or tracking, or "" for anything that is not X over https. */
export function xUrl(raw: unknown): string {
  const url = parsed(raw);
  if (!url || url.protocol !== "https:" || url.username || url.password) return "";
  const host = url.hostname.toLowerCase();
  if (!onHost(host, X_DOMAIN) && !onHost(host, X_FORMER_DOMAIN)) return "";
  url.hostname = X_DOMAIN;
  url.hash = "";
  for (const key of [...url.searchParams.keys()]) if (key !== "s" && key !== "t") url.searchParams.delete(key);
  return url.href;
}

/** The post that a status address names; a photo or video of the post is no status address. */
export function statusIdentity(raw: unknown): Identity | null {
  const canonical = xUrl(raw);
  if (!canonical) return null;
  const segments = segmentsOf(new URL(canonical));
  const [first = "", second = "", third = "", fourth = ""] = segments;
  if (segments.length === 3 && HANDLE.test(first) && second.toLowerCase() === "status" && /^\d+$/.test(third))
    return { username: first.toLowerCase(), id: third };
  if (
    segments.length === 4 &&
    first.toLowerCase() === "i" &&
    second.toLowerCase() === "web" &&
    third.toLowerCase() === "status" &&
    /^\d+$/.test(fourth)
  )
    return { username: "i", id: fourth };
  return null;
}

export function profileUsername(raw: unknown): string {
  const url = parsed(raw);
  if (!url) return "";
  const segments = segmentsOf(url);
  const name = segments[0]?.toLowerCase() ?? "";
  return segments.length === 1 && isUsername(name) ? name : "";
}

export interface ProfileRoute {
  username: string;
  tab: string;
}

export function profileRoute(raw: unknown = location.href): ProfileRoute | null {
  const url = parsed(raw);
  if (!url) return null;
  const segments = segmentsOf(url);
  const username = segments[0]?.toLowerCase() ?? "";
  if (segments.length < 1 || segments.length > 2 || !isUsername(username)) return null;
  if (segments.length === 1) return { username, tab: "posts" };
  const tab = PROFILE_TABS[segments[1]!.toLowerCase()];
  return tab ? { username, tab } : null;
}

const FILTERS: Record<string, string> = { "": "top", live: "latest", user: "people", media: "media", list: "lists" };

export function searchFilterFromHref(raw: unknown = location.href): string {
  const url = parsed(raw);
  if (!url) return "";
  return FILTERS[url.searchParams.get("f") ?? ""] ?? "";
}

export const isSearchPath = (path = location.pathname): boolean => /^\/search(?:\/|$)/i.test(path);

export interface MediaIdentity extends Identity {
  kind: string;
}

/** A media tile's post: the segments around "status", and whether the tile shows a photo or a video. */
export function mediaIdentity(raw: unknown): MediaIdentity | null {
  const url = parsed(raw);
  if (!url) return null;
  const segments = segmentsOf(url);
  const at = segments.findIndex((segment) => segment.toLowerCase() === "status");
  const id = segments[at + 1] ?? "";
  const username = segments[at - 1] ?? "";
  if (at < 1 || !/^\d+$/.test(id) || !HANDLE.test(username)) return null;
  const after = segments[at + 2];
  const kind = after === "video" ? "video" : after === "photo" ? "image" : "post";
  return { username: username.toLowerCase(), id, kind };
}

/** The path's segments when it has `count` of them, resolved against the page. */
export function pathSegments(raw: unknown): string[] {
  const url = parsed(raw);
  return url ? segmentsOf(url) : [];
}

import { absUrl, captured } from "../common/values";

const WEB_ORIGIN = "https://www.xiaohongshu.com";

// Avatars, pictures in comments, and the site's own interface.
const NON_NOTE_IMAGE_PATTERNS = [
  /\/avatar\//i,
  /\/comment\//i,
  /picasso-static\.xiaohongshu\.com/i,
  /fe-static\.xhscdn\.com/i,
];

export const onSite = (): boolean => /(^|\.)xiaohongshu\.com$/.test(location.hostname);

/** Without slashes at its end. */
export const currentPath = (): string => location.pathname.replace(/\/+$/, "");

export const extractNoteIdFromUrl = (url = location.href): string =>
  captured(url.replace(/[?#].*/, ""), /\/(?:explore|discovery\/item|discovery|search_result)\/([^/]+)/);

export const profileIdFromUrl = (url = location.href): string => captured(url, /\/user\/profile\/([^/?#]+)/);

export const profileUrl = (userId: string): string => (userId ? `${WEB_ORIGIN}/user/profile/${userId}` : "");

/** `source` tells the site which list the token came from. */
export function noteUrl(noteId: string, token: string, source: "pc_search" | "pc_user" | "pc_board"): string {
  if (!noteId) return "";
  const query = token ? `?xsec_token=${encodeURIComponent(token)}&xsec_source=${source}` : "";
  return `${WEB_ORIGIN}/explore/${noteId}${query}`;
}

export const upgradedToHttps = (url: string): string => url.replace(/^http:\/\//i, "https://");

/** The full-size address of a note's picture, or "" for anything else. */
export function cleanImageUrl(address: unknown): string {
  const url = absUrl(address);
  if (/^(data|blob):/.test(url) || NON_NOTE_IMAGE_PATTERNS.some((pattern) => pattern.test(url))) return "";
  return upgradedToHttps(url).replace(/imageView2\/\d\/w\/\d+\/format\/[^/?#]*/i, "");
}

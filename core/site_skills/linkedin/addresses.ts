// LinkedIn's addresses, routes and the identities that they carry.
import { all, cleanText } from "./text";

export const WEB_ORIGIN = "https://www.linkedin.com";
const SITE_DOMAIN = "linkedin.com";
const MEDIA_DOMAIN = "licdn.com";

export const PROFILE_PATH = /^\/in\/([^/?#]+)/i;
export const PROFILE_LANDING_PATH = /^\/in\/[^/?#]+\/?$/i;
export const COMPANY_PATH = /^\/(?:company|showcase)\/([^/?#]+)/i;
export const COMPANY_LANDING_PATH = /^\/(?:company|showcase)\/[^/?#]+\/?$/i;
export const POST_PATH = /\/(?:posts\/|feed\/update\/urn:li:)/i;
export const SEARCH_PATH = /^\/search\/results\/(people|content|companies|all)\/?/i;
export const LOGIN_PATH = /^\/(?:authwall|uas\/login|login|signup)/i;
export const CHALLENGE_PATH = /^\/checkpoint(?:\/|$)/i;
export const FEED_PATH = /^\/feed\/?/i;
export const PEOPLE_TAB_PATH = /\/people\/?$/i;

const onDomain = (host: string, domain: string): boolean => host === domain || host.endsWith(`.${domain}`);

function resolved(raw: unknown): URL | null {
  if (!raw) return null;
  try {
    return new URL(String(raw), location.href);
  } catch {
    return null;
  }
}

/** An https address on the site, without its query and fragment, or "". */
export function linkedInUrl(raw: unknown): string {
  const url = resolved(raw);
  if (!url || url.protocol !== "https:" || !onDomain(url.hostname.toLowerCase(), SITE_DOMAIN)) return "";
  url.search = "";
  url.hash = "";
  return url.href;
}

/** Any https address, query kept, or "". */
export function assetUrl(raw: unknown): string {
  const url = resolved(raw);
  return url && url.protocol === "https:" ? url.href : "";
}

export function linkedInAssetUrl(raw: unknown): string {
  const url = resolved(assetUrl(raw));
  if (!url) return "";
  const host = url.hostname.toLowerCase();
  return onDomain(host, SITE_DOMAIN) || onDomain(host, MEDIA_DOMAIN) ? url.href : "";
}

/** Each picture's addresses, in the order in which the site fills them in. */
function pictureAddresses(root: ParentNode | null): { image: HTMLImageElement; url: string }[] {
  const images = [...all<HTMLImageElement>(root, "img[src]"), ...all<HTMLImageElement>(root, "img[data-delayed-url]")];
  return images.flatMap((image) =>
    [image.currentSrc, image.getAttribute("src"), image.getAttribute("data-delayed-url")]
      .map(linkedInAssetUrl)
      .filter(Boolean)
      .map((url) => ({ image, url })),
  );
}

export const profileImageUrl = (root: ParentNode | null): string =>
  pictureAddresses(root).find(({ url }) => /profile-displayphoto/i.test(url))?.url ?? "";

export function companyLogoUrl(root: ParentNode | null): string {
  const isLogo = ({ image, url }: { image: HTMLImageElement; url: string }) => {
    const label = cleanText(image.getAttribute("alt") || image.getAttribute("aria-label") || "", 500);
    return /company-logo|entity-logo/i.test(url) || /\b(?:company|page)\s+logo\b|公司标志/i.test(label);
  };
  return pictureAddresses(root).find(isLogo)?.url ?? "";
}

export function metaContent(name: string): string {
  const meta = [...document.querySelectorAll("meta")].find(
    (node) => node.getAttribute("property") === name || node.getAttribute("name") === name,
  );
  return (meta?.getAttribute("content") ?? "").trim();
}

export function canonicalPageUrl(): string {
  const canonical = document.querySelector('link[rel="canonical"]')?.getAttribute("href");
  return linkedInUrl(canonical) || linkedInUrl(metaContent("og:url")) || linkedInUrl(location.href);
}

function decodedGroup(raw: unknown, pattern: RegExp): string {
  const url = resolved(raw);
  const group = url ? pattern.exec(url.pathname)?.[1] : undefined;
  if (!group) return "";
  try {
    return decodeURIComponent(group);
  } catch {
    return "";
  }
}

export const profileIdFromUrl = (raw: unknown): string => decodedGroup(raw, PROFILE_PATH);
export const companyIdFromUrl = (raw: unknown): string => decodedGroup(raw, COMPANY_PATH);

/** The address that every tool gives for a post. */
export const activityUrl = (id: string): string => (id ? `${WEB_ORIGIN}/feed/update/urn:li:activity:${id}/` : "");

export const path = (): string => location.pathname;

// The pictures, videos and documents of a post, and the names and times beside it.
import { assetUrl } from "./addresses";
import { all, cleanText } from "./text";

const MEDIA_SELECTORS = [
  ".update-components-image img[src]",
  ".feed-shared-image img[src]",
  '[data-test-id*="media"] img[src]',
  "video[src]",
  "video source[src]",
  ".document-s-container a[href]",
];
const DOCUMENT_SELECTOR = ".document-s-container a[href]";
export const RELATIVE_TIME = /^\d+\s*(?:m|h|d|w|mo|yr)s?\b(?:\s*•\s*Edited)?(?:\s*•)?$/i;

export function postMedia(root: Element | null) {
  const seen = new Set<string>();
  const media = [];
  for (const selector of MEDIA_SELECTORS) {
    for (const node of all<HTMLElement>(root, selector)) {
      const element = node as HTMLImageElement & HTMLAnchorElement & HTMLVideoElement;
      const raw = [
        element.currentSrc,
        element.src,
        element.href,
        node.getAttribute("src"),
        node.getAttribute("href"),
      ].find(Boolean);
      const url = assetUrl(raw);
      if (!url || seen.has(url)) continue;
      seen.add(url);
      const isVideo = node.matches("video, source");
      const type = isVideo ? "video" : selector === DOCUMENT_SELECTOR ? "document" : "image";
      const poster = isVideo ? node.getAttribute("poster") || node.parentElement?.getAttribute("poster") : "";
      media.push({
        type,
        url,
        poster_url: isVideo ? assetUrl(poster) : "",
        alt: isVideo ? "" : cleanText(node.getAttribute("alt") ?? "", 1000),
      });
    }
  }
  return media;
}

export const stripConnectionDegree = (value: unknown): string =>
  cleanText(value, 500)
    .replace(/\s*[•·]\s*(?:1st|2nd|3rd\+?).*$/i, "")
    .trim();

export function authorNameFromLink(link: Element | null): string {
  if (!link) return "";
  const label = cleanText(link.getAttribute("aria-label") ?? "", 500);
  if (/^View\s+/i.test(label)) {
    return label
      .replace(/^View(?::)?\s+/i, "")
      .replace(/[’']s\s+(?:graphic link|profile)$/i, "")
      .replace(/\s+(?:graphic link|profile)$/i, "")
      .trim();
  }
  const firstLine =
    cleanText(link, 500)
      .split("\n")
      .find((line) => line.trim()) ?? "";
  return stripConnectionDegree(firstLine);
}

/** Stops before `boundary`, so that a comment's "2h" never passes for the post's time. */
export function relativeTimeNear(node: Element | null, boundary: Element | null): string {
  let level: Element | null = node;
  for (let depth = 0; level && level !== boundary && depth < 5; depth++, level = level.parentElement) {
    const found = all(level, "time, p, span").find((element) => RELATIVE_TIME.test(cleanText(element, 500)));
    if (found) return cleanText(found, 500);
  }
  return "";
}

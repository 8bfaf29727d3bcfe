// Which addresses may be handed on as media, and the candidates of a work's video and audio.
import { guarded } from "../common/values";
import {
  MAIN_DOMAIN,
  MEDIA_HOST_SUFFIXES,
  MOBILE_HOST,
  VIDEO_HOST_SUFFIXES,
  WEB_HOST,
  isHostOrSubdomain,
} from "./hosts";
import { isInlineAddress } from "./shared";

const WEB_MEDIA_PATH = /mime_type=video|\.mp4(?:[?#]|$)|\/aweme\/v1\/play|\/video\/tos\//i;

/** The absolute address, when it is https media of the site's own hosts; else "". */
export function allowedMediaUrl(value: string | null | undefined): string {
  if (!value || isInlineAddress(value)) return "";
  const url = guarded<URL | null>(() => new URL(value, location.href), null);
  if (!url || url.protocol !== "https:" || url.username || url.password || url.port) return "";
  if (/\.m3u8$/i.test(url.pathname)) return "";
  const host = url.hostname.toLowerCase();
  if ([MAIN_DOMAIN, WEB_HOST, MOBILE_HOST].includes(host) && !WEB_MEDIA_PATH.test(url.pathname + url.search)) {
    return "";
  }
  return MEDIA_HOST_SUFFIXES.some((suffix) => isHostOrSubdomain(host, suffix)) ? url.href : "";
}

export interface MediaCandidate {
  url: string;
  source: string;
  kind: "video" | "audio";
}

const BUFFERED_MEDIA = /(?:\.mp4(?:$|\?)|\/video\/tos\/|mime_type=video|media_type=4)/;

function bufferedCandidates(): MediaCandidate[] {
  const found: MediaCandidate[] = [];
  for (const entry of performance.getEntriesByType("resource") as PerformanceResourceTiming[]) {
    const url = guarded<URL | null>(() => new URL(entry.name), null);
    if (!url || !VIDEO_HOST_SUFFIXES.some((suffix) => isHostOrSubdomain(url.hostname.toLowerCase(), suffix))) continue;
    if (!BUFFERED_MEDIA.test((url.pathname + url.search).toLowerCase())) continue;
    const address = allowedMediaUrl(entry.name);
    if (!address) continue;
    const kind = url.pathname.includes("media-audio") ? "audio" : "video";
    found.push({ url: address, source: `performance.${entry.initiatorType || "resource"}`, kind });
  }
  return found;
}

/**
 * The work's media. The player is fed through media-source buffers, so the element usually shows only a `blob:`
 * address while the signed requests stay in the page's resource timings, which are cleared before each navigation.
 */
export function collectVideoInfo(video: HTMLVideoElement | null, coverUrl: string) {
  const candidates: MediaCandidate[] = [];
  const add = (candidate: MediaCandidate) => {
    if (candidate.url && !candidates.some((known) => known.url === candidate.url)) {
      candidates.push(candidate);
    }
  };
  if (video) {
    add({ url: allowedMediaUrl(video.currentSrc), source: "video.currentSrc", kind: "video" });
    add({ url: allowedMediaUrl(video.getAttribute("src")), source: "video.src", kind: "video" });
    for (const source of video.querySelectorAll("source")) {
      add({ url: allowedMediaUrl(source.getAttribute("src")), source: "source", kind: "video" });
    }
  }
  for (const candidate of bufferedCandidates()) add(candidate);

  const resolved = (kind: MediaCandidate["kind"]) => {
    const direct = candidates.find((item) => item.kind === kind && !item.source.startsWith("performance."));
    const buffered = candidates.filter((item) => item.kind === kind && item.source.startsWith("performance."));
    return direct?.url ?? buffered.at(-1)?.url ?? "";
  };
  const url = resolved("video");
  return {
    url,
    resolved_url: url,
    audio_url: resolved("audio"),
    poster_url: coverUrl,
    source_urls: candidates.filter((item) => item.kind === "video").map((item) => item.url),
    candidates,
  };
}

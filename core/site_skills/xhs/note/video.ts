import { $, $$ } from "../../common/dom";
import { absUrl, asList, distinct, distinctBy, guarded, type PageData } from "../../common/values";
import { cleanImageUrl } from "../addresses";
import { valueAt } from "../site_state";
import type { NoteRoot } from "./root";

const VIDEO_RESOURCE = /\.(mp4|m3u8|m4v|mov)(\?|$)|video|vod|hls/i;

type Stream = ReturnType<typeof streamOf>;
type StateVideo = ReturnType<typeof videoInfoFromInitialState>;

function streamOf(variant: PageData, bucket: string) {
  const backups = asList(variant?.backupUrls || variant?.backup_urls).map(absUrl);
  return {
    url: absUrl(variant?.masterUrl || variant?.master_url || variant?.url || variant?.urlDefault || backups[0]),
    backup_urls: backups.filter(Boolean),
    width: Number(variant?.width) || null,
    height: Number(variant?.height) || null,
    size: Number(variant?.size) || null,
    codec: String(variant?.videoCodec || variant?.codec || bucket),
    format: String(variant?.format || variant?.videoFormat || ""),
  };
}

function streamsOf(media: PageData): Stream[] {
  const buckets = valueAt(media, "stream") || valueAt(media, "streams") || {};
  const streams = distinct(["h265", "h264", "av1", ...Object.keys(buckets)]).flatMap((bucket) =>
    asList(valueAt(buckets, bucket)).map((variant) => streamOf(variant, bucket)),
  );
  const own = streamOf({ url: media?.masterUrl || media?.master_url || media?.url || media?.playUrl }, "");
  return distinctBy([...streams, own], (stream) => stream.url).filter((stream) => stream.url);
}

function bestStream(streams: Stream[]): Stream | undefined {
  const codecRank = ({ codec }: Stream) => (/h265/i.test(codec) ? 3 : /h264/i.test(codec) ? 2 : 1);
  const score = (stream: Stream) => codecRank(stream) * 1e12 + (stream.width ?? 0) * 1e8 + (stream.size ?? 0);
  return (
    streams.find((stream) => codecRank(stream) === 3 && stream.width === 1080) ??
    [...streams].sort((first, second) => score(second) - score(first))[0]
  );
}

export function videoInfoFromInitialState(record: PageData) {
  const media = valueAt(record, "video", "media") || valueAt(record, "video");
  const streams = guarded(() => streamsOf(media), []);
  const type = ["type", "noteType", "cardType"].map((key) => valueAt(record, key)).find(Boolean);
  const duration =
    valueAt(media, "video", "duration") ?? valueAt(media, "duration") ?? valueAt(record, "video", "duration");
  return {
    isVideo: /video|视频/i.test(String(type ?? "")) || streams.length > 0,
    streams,
    best: bestStream(streams),
    durationS: Number(duration) || null,
  };
}

function videoCandidates(player: HTMLVideoElement | null, { best, streams }: StateVideo) {
  const sources = {
    initial_state: [best?.url, ...streams.flatMap((stream) => [stream.url, ...stream.backup_urls])],
    "video.currentSrc": [player?.currentSrc],
    "video.src": [player?.src],
    source: player ? $$<HTMLSourceElement>("source", player).map((source) => source.src) : [],
    performance: guarded(() => performance.getEntriesByType("resource"), [])
      .map((entry) => entry.name)
      .filter((name) => VIDEO_RESOURCE.test(name)),
  };
  const all = Object.entries(sources).flatMap(([source, urls]) => urls.map((url) => ({ url: absUrl(url), source })));
  return distinctBy(all, ({ url }) => url).filter(({ url }) => url);
}

export function collectVideoInfo(root: NoteRoot, state: StateVideo) {
  const player = $<HTMLVideoElement>("video", root);
  const candidates = videoCandidates(player, state);
  const urls = candidates.map(({ url }) => url);
  return {
    url: urls[0] ?? "",
    resolved_url: urls.find((url) => /^https?:/.test(url)) ?? urls[0] ?? "",
    master_url: state.best?.url ?? "",
    poster_url: cleanImageUrl(player?.poster || $<HTMLImageElement>("img", root)?.src),
    duration_s: player && Number.isFinite(player.duration) ? player.duration : state.durationS,
    width: state.best?.width ?? null,
    height: state.best?.height ?? null,
    size: state.best?.size ?? null,
    codec: state.best?.codec ?? "",
    source_urls: urls,
    candidates,
    state_streams: state.streams,
  };
}

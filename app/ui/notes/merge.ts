// A post is met several times, as a search result and then in depth. Merging keeps the best of each sighting.
import { isWebUrl, isWithinDomain, parseUrl } from "../native/readers";
import type { Comment, MediaItem, NoteData } from "./record";

export function isLocalFile(path: string | undefined): path is string {
  return !!path && !isWebUrl(path) && !/^(?:blob|data):/i.test(path);
}

/** Items with the same key become one, at the place of the first. */
function mergeByKey<Item>(items: Item[], keyOf: (item: Item) => string, merge: (a: Item, b: Item) => Item): Item[] {
  const merged = new Map<string, Item>();
  for (const item of items) {
    const key = keyOf(item);
    const earlier = merged.get(key);
    merged.set(key, earlier ? merge(earlier, item) : item);
  }
  return [...merged.values()];
}

function mediaKey({ kind = "", src = "", poster = "", source_url }: MediaItem): string {
  if (source_url) return `source|${source_url}`;
  const url = kind === "image" && isWebUrl(src) ? parseUrl(src) : undefined;
  // Instagram gives each size of one picture its own query string.
  if (url && isWithinDomain(url.hostname, "cdninstagram.com")) return `image|instagram:${url.pathname}`;
  return [kind, src, poster].join("|");
}

export function normalizeNoteMedia(note: NoteData): NoteData {
  if (!note.media || note.media.length < 2) return note;
  const media = mergeByKey(note.media, mediaKey, (earlier, later) => ({ ...earlier, ...later }));
  const cover = media.find(({ kind, src }) => kind === "image" && src);
  const hasBlankVideo = media.some(({ kind, src, poster }) => kind === "video" && !poster && !isLocalFile(src));
  return { ...note, media: media.length === 2 && cover && hasBlankVideo ? [cover] : media };
}

function mergeComments(existing: Comment[] = [], incoming: Comment[] = []): Comment[] {
  if (incoming.length === 0) return existing;
  return mergeByKey(
    [...existing, ...incoming],
    ({ comment_id, author = "", text = "" }) => (comment_id ? `id:${comment_id}` : `content:${author}\n${text}`),
    (earlier, later) => ({
      ...earlier,
      ...later,
      likes: Math.max(earlier.likes ?? 0, later.likes ?? 0),
      replies: mergeComments(earlier.replies, later.replies),
    }),
  );
}

function mediaScore(media: MediaItem[] = []): number {
  return media.reduce((score, { src, poster }) => score + 1 + (isLocalFile(src) ? 4 : 0) + (poster ? 1 : 0), 0);
}

function mergeMedia(existing: NoteData, incoming: NoteData): MediaItem[] | undefined {
  const { media, article_blocks } = incoming;
  if ((incoming.site ?? existing.site) !== "weixin" || !article_blocks || !media?.length)
    return mediaScore(media) >= mediaScore(existing.media) ? media : existing.media;
  // The article's blocks name the incoming list's positions, so that list stands and only borrows finished downloads.
  return media.map((item) => {
    const src =
      !item.src && existing.media?.find(({ source_url }) => source_url && source_url === item.source_url)?.src;
    return src ? { ...item, src, download_state: "ready" } : item;
  });
}

function mergeTexts(existing: NoteData, incoming: NoteData): Partial<NoteData> {
  const switchesLanguage = (incoming.site ?? existing.site) === "podcast" && incoming.content_language !== undefined;
  const texts = (["title", "content", "excerpt", "transcript"] as const).map((field) => {
    const [kept, offered] = [existing[field], incoming[field]];
    const isBetter =
      !kept?.trim() || (switchesLanguage && field !== "transcript") || (offered ?? "").length > kept.length;
    return [field, offered?.trim() && isBetter ? offered : kept];
  });
  return Object.fromEntries(texts);
}

function mergeStats(existing: Record<string, number> = {}, incoming: Record<string, number> = {}): NoteData["stats"] {
  const raised = Object.entries(incoming).map(([name, count]) => [name, Math.max(existing[name] ?? 0, count)]);
  return { ...existing, ...Object.fromEntries(raised) };
}

export function mergeNoteData(existing: NoteData | undefined, offered: NoteData): NoteData {
  const incoming = normalizeNoteMedia(offered);
  if (!existing) return incoming;
  const authorFields = Object.entries(incoming.author ?? {}).filter(([, value]) => value.trim());
  return {
    ...existing,
    ...incoming,
    ...mergeTexts(existing, incoming),
    stats: mergeStats(existing.stats, incoming.stats),
    author: { ...existing.author, ...Object.fromEntries(authorFields) },
    comments: mergeComments(existing.comments, incoming.comments),
    media: mergeMedia(existing, incoming),
  };
}

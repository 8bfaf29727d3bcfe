import { $, firstVisibleText, norm, text, visibleElements } from "../../common/dom";
import { numberOr, pollInPage } from "../../common/timing";
import { absUrl, type PageData } from "../../common/values";
import { extractNoteIdFromUrl, profileIdFromUrl } from "../addresses";
import { noteFromInitialState, valueAt } from "../site_state";
import { cleanLocationText, noteBody } from "./body";
import { territoryOf } from "./date_labels";
import { notePictures } from "./pictures";
import { notePublication } from "./publication";
import { getNoteRoot, textOutsideComments, type NoteRoot } from "./root";
import { collectVideoInfo, videoInfoFromInitialState } from "./video";

const TITLE_SELECTORS = ["#detail-title", ".note-content .title", ".note-scroller .title", ".note-detail .title", "h1"];
const AUTHOR_SELECTORS = [".author-container .username", ".author-wrapper .username", ".info .username", ".user-name"];
const AUTHOR_LINK_SELECTOR = 'a[href*="/user/profile/"], .author-container a, .author-wrapper a';
const DATE_SELECTORS = [".bottom-container .date", ".note-content .date", ".note-scroller .date", ".date"];
const LOCATION_SELECTOR = '.location, .poi, [class*="location"], [class*="poi"]';
const HASHTAG_SELECTOR = '.hash-tag a, a[href*="/page/topics/"], #detail-desc a.tag';
// What a counter shows until its number is there.
const COUNT_PLACEHOLDERS = ["赞", "收藏", "评论", "分享"];

function countOf(kind: string, root: NoteRoot): string {
  const selectors = [`.${kind}-wrapper .count`, `.engage-bar .${kind} .count`, `[data-type="${kind}"] .count`];
  const count = textOutsideComments(selectors, root);
  return COUNT_PLACEHOLDERS.includes(count) ? "" : count;
}

function noteMedia(root: NoteRoot, record: PageData) {
  const stateVideo = videoInfoFromInitialState(record);
  if (stateVideo.isVideo || $("video", root)) {
    return { type: "video", image_count: 0, image_urls: [], video: collectVideoInfo(root, stateVideo) };
  }
  const pictures = notePictures(root, record);
  return { type: "image", image_count: pictures.length, image_urls: pictures, video: null };
}

export function note() {
  const root = getNoteRoot();
  const noteId = extractNoteIdFromUrl();
  const record = noteFromInitialState(noteId);
  const title = textOutsideComments(TITLE_SELECTORS, root);
  const author = firstVisibleText(AUTHOR_SELECTORS, root);
  const authorUrl = absUrl($(AUTHOR_LINK_SELECTOR, root)?.getAttribute("href"));
  const dateBar = textOutsideComments(DATE_SELECTORS, root);
  return {
    note_id: noteId,
    url: location.href,
    title,
    author,
    author_id: profileIdFromUrl(authorUrl || location.href),
    author_url: authorUrl,
    ...noteBody(root, title, author),
    ...notePublication(noteId, dateBar, record),
    location: cleanLocationText(textOutsideComments([LOCATION_SELECTOR], root)),
    ip_location: norm(valueAt(record, "ipLocation")) || territoryOf(dateBar),
    likes: countOf("like", root),
    favorites: countOf("collect", root),
    comments_count: countOf("chat", root),
    shares: countOf("share", root),
    hashtags: visibleElements(HASHTAG_SELECTOR, root).map(text).filter(Boolean),
    ...noteMedia(root, record),
  };
}

type Note = ReturnType<typeof note>;

const engagementOf = (read: Note): string[] => [read.likes, read.favorites, read.comments_count];

const hasShell = (read: Note): boolean =>
  Boolean(read.note_id || read.title || read.author || read.likes || read.comments_count);

const hydrationScore = (read: Note): number =>
  (read.content ? 1000 + Math.min(read.content.length, 4000) : 0) +
  [read.title, read.author].filter(Boolean).length * 100 +
  engagementOf(read).filter(Boolean).length * 200 +
  (read.image_count > 0 || read.type === "video" ? 50 : 0);

/** Reads the note until its body has been there for a while, and gives the fullest reading. */
export function noteWithWait(options: { timeout_ms?: number; settle_ms?: number } = {}) {
  const timeoutMs = numberOr(options.timeout_ms, 8000, 500);
  const settleMs = numberOr(options.settle_ms, 0, 1000);
  let best: Note | undefined;
  let bodySeenAt: number | undefined;

  return pollInPage(250, (waitedMs) => {
    const read = note();
    if (hasShell(read) && (!best || hydrationScore(read) >= hydrationScore(best))) best = read;
    if (read.content) {
      bodySeenAt ??= waitedMs;
      const countsReady = engagementOf(read).every(Boolean);
      if (waitedMs - bodySeenAt >= (countsReady ? settleMs : Math.max(settleMs, 3000))) {
        const reason = countsReady ? "content_and_engagement_settled" : "content_settled";
        return { ready: true, reason, note: best ?? read };
      }
    }
    if (waitedMs < timeoutMs) return undefined;
    return { ready: best !== undefined, reason: best ? "timeout_with_shell" : "timeout", note: best ?? read };
  });
}

export function carouselImages(options: { max_images?: number } = {}) {
  const urls = notePictures(getNoteRoot(), noteFromInitialState(extractNoteIdFromUrl()));
  return { ok: true, image_urls: urls.slice(0, numberOr(options.max_images, 12, 0)), image_count: urls.length };
}

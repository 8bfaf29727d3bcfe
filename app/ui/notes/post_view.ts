// The viewer's layout for a post that is looked at: its gallery beside its text and comments.
import { classes, html, type Html, keptPart, NOTHING } from "../dom/html";
import { icon } from "../dom/icons";
import { formatCommentTime, formatPostDate } from "../text/dates";
import { formatCount, joinParts } from "../text/format";
import { translate } from "../text/language";
import { initialOf, renderAvatar, renderNoteMedia, renderStats, siteLabel } from "./media";
import { type Comment, type MediaItem, mediaOf, type NoteData } from "./record";

function aspectRatio({ ratio = "", kind }: MediaItem): string {
  const [, width, height] = /^(\d+)\s*:\s*(\d+)$/.exec(ratio) ?? [];
  if (Number(width) && Number(height)) return `${width} / ${height}`;
  return kind === "video" ? "9 / 16" : "3 / 4";
}

function renderThumbs(note: NoteData, shown: number): Html {
  const thumbs = mediaOf(note).map(
    (
      item,
      index,
    ) => html`<button class="${classes("note-gallery__thumb", index === shown && "is-active")}" type="button"
      data-gallery-show="${index}" aria-label="${translate("note.media", { n: index + 1 })}">
      ${keptPart("media", renderNoteMedia(note, item, "thumb"))}
    </button>`,
  );
  return html`<div class="note-gallery__thumbs">${thumbs}</div>`;
}

function renderGallery(note: NoteData, shown: number): Html {
  const media = mediaOf(note);
  const frames = media.map(
    (item, index) => html`<div class="note-gallery__frame" style="aspect-ratio: ${aspectRatio(item)}"
      ${index !== shown && "hidden"}>${keptPart("media", renderNoteMedia(note, item, "gallery"))}</div>`,
  );
  const arrows = html`
    <button class="note-gallery__nav note-gallery__nav--prev" type="button" data-gallery-show="${shown - 1}"
      aria-label="${translate("note.previous")}" ${shown === 0 && "disabled"}>${icon("left")}</button>
    <button class="note-gallery__nav note-gallery__nav--next" type="button" data-gallery-show="${shown + 1}"
      aria-label="${translate("note.next")}" ${shown === media.length - 1 && "disabled"}>${icon("right")}</button>`;
  return html`<div class="note-gallery" data-idx="${shown}">
    <div class="note-gallery__stage">${frames}${media.length > 1 && arrows}</div>
    ${media.length > 1 && renderThumbs(note, shown)}
  </div>`;
}

export function renderAuthorRow(note: NoteData): Html {
  const { name, url } = note.author ?? {};
  return html`<div class="${classes("note-view__author", url && "is-link")}"
    ${url && html`data-note-external="${url}" role="button" tabindex="0" title="${url}"`}>
    ${keptPart("avatar", renderAvatar(note, "note-view__avatar"))}
    <span class="note-view__author-name">${name || siteLabel(note)}</span>
  </div>`;
}

function renderComment({ author, text, time, likes, is_author, replies = [] }: Comment, isReply: boolean): Html {
  const badge = is_author && html`<span class="note-comment__badge">${translate("note.authorBadge")}</span>`;
  const thread = replies.map((reply) => renderComment(reply, true));
  return html`<div class="${classes("note-comment", isReply && "note-comment--reply")}">
    <span class="note-author__avatar" aria-hidden="true">${initialOf(author)}</span>
    <div class="note-comment__body">
      <div class="note-comment__author">${author}${badge}</div>
      <p class="note-comment__text">${text}</p>
      <div class="note-comment__meta">${joinParts([formatCommentTime(time), !!likes && `${formatCount(likes)} ♥`])}</div>
      ${thread.length > 0 && html`<div class="note-comment__replies">${thread}</div>`}
    </div>
  </div>`;
}

function renderComments({ comments = [], stats }: NoteData): Html {
  if (comments.length === 0) return NOTHING;
  const heading = translate("note.commentsHead", { n: formatCount(stats?.comments ?? comments.length) });
  return html`<div class="note-view__comments">
    <div class="note-view__comments-head">${heading}</div>
    ${comments.map((comment) => renderComment(comment, false))}
  </div>`;
}

function renderTranscript({ transcript }: NoteData): Html {
  if (!transcript?.trim()) return NOTHING;
  return html`<div class="note-view__transcript">
    <span class="note-view__transcript-label">${translate("note.transcript")}</span>
    <p class="note-view__transcript-text">${transcript}</p>
  </div>`;
}

/** `shown` is the position of the picture in the gallery's frame. */
export function renderPostView(note: NoteData, shown: number): Html {
  const dateLine = joinParts([siteLabel(note), formatPostDate(note.posted_at), note.ip_location], " ");
  return html`<div class="note-viewer-body">
    ${renderGallery(note, shown)}
    <div class="note-view">
      ${renderAuthorRow(note)}
      <div class="note-view__scroll">
        ${note.title && html`<h3 class="note-view__title">${note.title}</h3>`}
        <p class="note-view__content">${note.content?.trim() || note.excerpt}</p>
        <p class="note-view__date">${dateLine}</p>
        ${renderTranscript(note)}${renderComments(note)}
      </div>
      ${renderStats(note, "note-view__engage")}
    </div>
  </div>`;
}

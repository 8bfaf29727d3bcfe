// The small things that cards, pills and the viewer all show of a post.
import { platformLabel } from "../composer/platforms";
import { html, type Html, NOTHING } from "../dom/html";
import { icon, type IconName } from "../dom/icons";
import { formatCount } from "../text/format";
import { translate } from "../text/language";
import { isLocalFile } from "./merge";
import { type MediaItem, type NoteData, siteOf } from "./record";
import { noteMediaUrl } from "./registry";

/** The last two are too small for buttons and labels. */
export type MediaVariant = "gallery" | "cover" | "thumb" | "dot";

const STAT_ICONS = [
  ["likes", "heart"],
  ["collects", "star"],
  ["comments", "comment"],
  ["shares", "share"],
] as const satisfies [string, IconName][];

export function siteLabel(note: NoteData): string {
  return platformLabel(siteOf(note));
}

/** Only a video that was downloaded can be played. */
export function playableUrl(note: NoteData, { kind, src }: MediaItem): string {
  return kind === "video" && isLocalFile(src) ? noteMediaUrl(note, src) : "";
}

function renderImage(url: string, alt: string | undefined, variant: MediaVariant): Html {
  return html`<img class="note-media__img" src="${url}" alt="${alt}" ${variant !== "gallery" && html`loading="lazy"`}>`;
}

function renderDownloadMark({ status }: MediaItem): Html {
  if (status === "loading") return html`<span class="note-media__loading"></span>`;
  return status === "failed" ? html`<span class="note-media__failed">!</span>` : NOTHING;
}

function renderVideo(note: NoteData, item: MediaItem, variant: MediaVariant): Html {
  const file = playableUrl(note, item);
  const posterUrl = noteMediaUrl(note, item.poster);
  const poster = posterUrl && renderImage(posterUrl, item.alt, variant);
  if (variant === "gallery") {
    const player = html`<video class="note-media__img" controls playsinline data-file="${file}"
      ${posterUrl && html`poster="${posterUrl}"`}></video>`;
    return html`<span class="note-media" data-kind="video">${file ? player : [poster, renderDownloadMark(item)]}</span>`;
  }
  const play = html`<button class="note-media__play" type="button" data-note-play="${file}"
    aria-label="${translate("note.playVideo")}">${icon("play")}</button>`;
  const duration = item.dur && html`<span class="note-media__dur">${item.dur}</span>`;
  return html`<span class="note-media note-media--pillarbox" data-kind="video">
    <span class="note-media__inner">
      ${poster}${variant === "cover" && [file ? play : renderDownloadMark(item), duration]}
    </span>
  </span>`;
}

/** `count` is the number of the post's pictures, shown as a badge when there are several. */
export function renderNoteMedia(note: NoteData, item: MediaItem, variant: MediaVariant, count = 1): Html {
  if (item.kind === "video") return renderVideo(note, item, variant);
  const url = noteMediaUrl(note, item.src);
  return html`<span class="note-media" data-kind="image">
    ${url ? renderImage(url, item.alt, variant) : html`<span class="note-media note-media--placeholder"></span>`}
    ${count > 1 && html`<span class="note-media__count">${icon("stack")}${count}</span>`}
  </span>`;
}

export function initialOf(name: string | undefined): string {
  const [first = "·"] = name?.trim() ?? "";
  return first;
}

/** The initial shows through when the picture fails. */
export function renderAvatar(note: NoteData, variant = ""): Html {
  const url = noteMediaUrl(note, note.author?.avatar);
  return html`<span class="note-author__avatar ${variant}" aria-hidden="true">
    ${initialOf(note.author?.name || siteLabel(note))}${url && html`<img src="${url}" alt="" loading="lazy">`}
  </span>`;
}

export function renderStats({ stats = {} }: NoteData, className = ""): Html {
  const present = STAT_ICONS.filter(([name]) => stats[name] !== undefined).map(
    ([name, mark]) =>
      html`<span class="note-stat" title="${translate(`note.${name}`)}">${icon(mark)}${formatCount(stats[name])}</span>`,
  );
  return present.length > 0 ? html`<div class="note-stats ${className}">${present}</div>` : NOTHING;
}

/** Makes an element that cannot be a button open the post like one. */
export function opensNote({ note_id }: NoteData): Html {
  return html`data-note-open="${note_id}" role="button" tabindex="0"`;
}

// A post as a card.
import { classes, html, type Html, keptPart, NOTHING } from "../dom/html";
import { icon } from "../dom/icons";
import { renderGithubCard } from "../previews/github_views";
import { formatPostDate } from "../text/dates";
import { translate } from "../text/language";
import { opensNote, renderAvatar, renderNoteMedia, renderStats, siteLabel } from "./media";
import { isArticle, mediaOf, type NoteData, siteOf } from "./record";
import { findNote } from "./registry";

export type Density = "rich" | "compact";

function renderArticleCard(note: NoteData): Html {
  const podcast = note.site === "podcast";
  return html`<div class="${classes("note-article-card", podcast && "note-article-card--podcast")}" ${opensNote(note)}>
    <div class="note-article-card__author">${renderAvatar(note)}<span>${note.author?.name || siteLabel(note)}</span></div>
    <h3 class="t-body">${note.title}</h3>
    ${!podcast && note.excerpt && html`<p class="t-small">${note.excerpt}</p>`}
  </div>`;
}

/** A rich card's cover, showing the picture at `index`. */
export function renderCover(note: NoteData, index: number): Html {
  const media = mediaOf(note);
  const controls = html`
    <button class="note-card__nav note-card__nav--prev" type="button" data-note-nav="-1"
      aria-label="${translate("note.previousImage")}">${icon("left")}</button>
    <button class="note-card__nav note-card__nav--next" type="button" data-note-nav="1"
      aria-label="${translate("note.nextImage")}">${icon("right")}</button>
    <span class="note-card__idx">${index + 1}/${media.length}</span>`;
  return html`<div class="note-card__cover" data-note-cover="${note.note_id}" data-idx="${index}">
    ${renderNoteMedia(note, media[index] ?? media[0], "cover")}${media.length > 1 && controls}
  </div>`;
}

function renderTop(note: NoteData, density: Density): Html {
  const media = mediaOf(note);
  if (siteOf(note) !== "xhs" && !media.some(({ src, poster, status }) => src || poster || status === "loading")) {
    const preview = note.excerpt || note.content || note.title || siteLabel(note);
    return html`<div class="note-card__text-preview"><p>${preview}</p></div>`;
  }
  if (density === "rich") return renderCover(note, 0);
  return html`<div class="note-card__cover">${renderNoteMedia(note, media[0], "cover", media.length)}</div>`;
}

function renderExternalLink(note: NoteData): Html {
  if (!note.url) return NOTHING;
  const label = translate("note.openOn", { site: siteLabel(note) });
  return html`<span class="note-card__link" data-note-external="${note.url}" role="button" tabindex="0"
    title="${label}" aria-label="${label}">${icon("external")}</span>`;
}

export function renderNoteCard(note: NoteData, density: Density = "rich"): Html {
  if (note.site === "github") return renderGithubCard(note);
  if (isArticle(note)) return renderArticleCard(note);
  return html`<div class="note-card" data-density="${density}" ${opensNote(note)} title="${note.title}">
    ${renderTop(note, density)}
    <div class="note-card__body">
      <div class="note-card__title">${note.title}</div>
      ${renderStats(note)}
      <div class="note-card__meta">
        <span class="note-author">${renderAvatar(note)}<span class="note-author__name">${note.author?.name}</span></span>
        <span class="note-card__site">${siteLabel(note)}</span>
        <span class="note-card__date">${formatPostDate(note.posted_at)}</span>
        ${renderExternalLink(note)}
      </div>
    </div>
  </div>`;
}

/** Unknown ids are skipped. A card that has not changed goes on playing through a render. */
export function renderNoteCards(noteIds: readonly string[], density: Density = "rich"): Html[] {
  return noteIds
    .flatMap((id) => findNote(id) ?? [])
    .map((note) => keptPart(note.note_id, renderNoteCard(note, density)));
}

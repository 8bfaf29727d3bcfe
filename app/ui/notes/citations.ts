// An answer, with its links to archived posts turned into pills that open them.
import { html, type Html } from "../dom/html";
import { icon } from "../dom/icons";
import { sanitizedMarkdown } from "../markdown/markdown";
import { contentOf, replaceWithMarkup } from "../markdown/sanitize";
import { isWebUrl, parseUrl } from "../native/readers";
import { githubLinkRecord } from "../previews/github";
import { opensNote, renderAvatar, renderNoteMedia } from "./media";
import { isArticle, mediaOf, type NoteData } from "./record";
import { addLinkRecord, allNotes, findNote, noteMediaUrl } from "./registry";

function renderCitationPill(note: NoteData, label: string): Html {
  const media = mediaOf(note);
  const kind = media[0].kind === "video" ? icon("play") : media.length > 1 && icon("stack");
  const dot = isArticle(note) ? renderAvatar(note, "note-cite__avatar") : renderNoteMedia(note, media[0], "dot");
  return html`<span class="note-cite-wrap" data-note-cite="${note.note_id}">
    <span class="note-cite" ${opensNote(note)}>
      <span class="note-cite__dot">${dot}</span>
      <span class="note-cite__label">${label}</span>
      ${kind && html`<span class="note-cite__kind">${kind}</span>`}
    </span>
  </span>`;
}

function canonicalUrl(address: string | undefined): string | undefined {
  return parseUrl(address)?.href.replace(/#.*/, "");
}

/** One post has several addresses on Instagram, which all hold its short code. */
function instagramPostAt(address: string): NoteData | undefined {
  const url = parseUrl(address);
  if (url?.hostname.replace(/^www\./, "") !== "instagram.com") return undefined;
  const note = findNote(`instagram:${/\/(?:p|reel|tv)\/([^/]+)/.exec(url.pathname)?.[1]}`);
  return note?.site === "instagram" ? note : undefined;
}

/** Markdown escapes what is not ASCII in a link's target. */
function noteNamed(id: string): NoteData | undefined {
  try {
    return findNote(id) ?? findNote(decodeURI(id));
  } catch {
    return undefined;
  }
}

function citeById(link: HTMLAnchorElement, id: string): void {
  const note = noteNamed(id);
  const label = link.textContent || id;
  replaceWithMarkup(link, note ? renderCitationPill(note, label) : html`${label}`);
}

/** A link that is no citation shows where it really leads. */
function citeByUrl(link: HTMLAnchorElement, address: string, archived: NoteData | undefined): void {
  const github = githubLinkRecord(address, archived);
  if (github) addLinkRecord(github);
  const note = github ?? archived ?? instagramPostAt(address);
  if (note?.title?.trim())
    replaceWithMarkup(link, renderCitationPill(note, (github && link.textContent) || note.title));
  else link.textContent = address;
}

/** The only pictures that an answer may load are those of the task's own posts. */
function archivedImageSource(address: string): string | undefined {
  for (const note of allNotes()) {
    const paths = note.media?.flatMap(({ src, poster, source_url }) => [src, poster, source_url]);
    if (paths?.includes(address)) return noteMediaUrl(note, address);
  }
  return undefined;
}

export function renderCitedAnswer(markdown: string): Html {
  const answer = sanitizedMarkdown(markdown.trim(), archivedImageSource);
  let byUrl: Map<string | undefined, NoteData> | undefined;
  for (const link of answer.querySelectorAll("a")) {
    const address = link.getAttribute("href") ?? "";
    const id = /^#?note:(.*)/s.exec(address)?.[1];
    if (id !== undefined) {
      citeById(link, id);
    } else if (isWebUrl(address)) {
      byUrl ??= new Map(allNotes().map((note) => [canonicalUrl(note.url), note]));
      const canonical = canonicalUrl(address);
      citeByUrl(link, address, canonical === undefined ? undefined : byUrl.get(canonical));
    }
  }
  return contentOf(answer);
}

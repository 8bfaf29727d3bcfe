// A podcast episode's summary, digest, transcript and participants, each fetched when it is first looked at.
import { on } from "../dom/events";
import { html, type Html, lazyPart, NOTHING } from "../dom/html";
import { icon } from "../dom/icons";
import { refreshThread } from "../dom/redraw";
import { renderMarkdown } from "../markdown/markdown";
import { attempt } from "../native/bridge";
import { flag, listOf, parseUrl, type ReadBy, recordOf, text } from "../native/readers";
import type { NoteData } from "../notes/record";
import { findNote, markNotesChanged } from "../notes/registry";
import { joinParts } from "../text/format";
import { currentLanguage, translate } from "../text/language";

const TEXT_SECTIONS = ["tldr", "digest", "transcript"] as const;
type TextSection = (typeof TEXT_SECTIONS)[number];
type Section = TextSection | "metadata";

const readAnswer = recordOf({ available: flag, content: text, language_fallback: flag, participants: listOf(text) });

type SectionState = { phase: "loading" | "failed" | "unavailable" } | ({ phase: "ready" } & ReadBy<typeof readAnswer>);

const sections = new Map<string, SectionState>();

function requestFor(note: NoteData, section: Section) {
  const language = note.podcast_language || note.content_language || currentLanguage();
  const slug = note.native_id || note.note_id.replace(/^podcast:/, "");
  return { slug, language: language.toLowerCase() === "zh" ? "ZH" : "EN", section };
}

function keyOf(note: NoteData, section: Section): string {
  return Object.values(requestFor(note, section)).join(":");
}

function storedTldr({ content = "" }: NoteData): string {
  return content.replace(/^TL;DR.*\n*/, "").trim();
}

/** The archive holds the summary, or at least its beginning. */
function stateOf(note: NoteData, section: Section): SectionState | undefined {
  const complete = section === "tldr" && storedTldr(note) && note.podcast_tldr_next_offset === undefined;
  return complete ? { phase: "ready", content: storedTldr(note) } : sections.get(keyOf(note, section));
}

function setState(key: string, state: SectionState): void {
  sections.set(key, state);
  markNotesChanged();
  refreshThread();
}

/** What failed or did not exist yet is asked for again. */
async function loadPodcastSection(note: NoteData, section: Section): Promise<void> {
  const phase = stateOf(note, section)?.phase;
  if (phase === "loading" || phase === "ready") return;
  const key = keyOf(note, section);
  setState(key, { phase: "loading" });
  const answer = readAnswer(await attempt("podcast_preview", requestFor(note, section)));
  if (!answer) return setState(key, { phase: "failed" });
  const empty = section === "metadata" ? !answer.participants?.length : answer.available === false;
  setState(key, empty ? { phase: "unavailable" } : { phase: "ready", ...answer });
}

export function fillPodcastViewer(note: NoteData): void {
  loadPodcastSection(note, "tldr");
  loadPodcastSection(note, "metadata");
}

function renderSectionBody(note: NoteData, section: TextSection): Html {
  const state = stateOf(note, section) ?? { phase: "loading" };
  if (state.phase === "ready") {
    const { content = "", language_fallback } = state;
    return html`${language_fallback && html`<p class="t-small">${translate("podcast.originalLanguage")}</p>`}
      ${lazyPart("text", [content], () => html`<div class="result-md">${renderMarkdown(content)}</div>`)}`;
  }
  const failed = state.phase === "failed";
  const status = failed ? "podcast.loadFailed" : state.phase === "loading" ? "podcast.loading" : "podcast.unavailable";
  return html`${section === "tldr" && html`<div class="result-md">${renderMarkdown(storedTldr(note))}</div>`}
    <p class="t-small">${translate(status)}</p>
    ${failed && html`<button class="btn-ghost t-small" type="button" data-podcast-retry>${translate("podcast.retry")}</button>`}`;
}

export function renderPodcastSections(note: NoteData): Html[] {
  return TEXT_SECTIONS.map(
    (section) => html`<details class="podcast-section" data-podcast-section="${section}" data-episode="${note.note_id}"
      ${section === "tldr" && "open"}>
      <summary class="t-body">${translate(`podcast.${section}`)}</summary>
      <div class="podcast-section__body" aria-live="polite">${renderSectionBody(note, section)}</div>
    </details>`,
  );
}

function peopleLine(note: NoteData): string {
  const state = stateOf(note, "metadata");
  if (state?.phase === "ready") return joinParts([translate("podcast.participants"), ...(state.participants ?? [])]);
  if (note.podcast_hosts) return joinParts([translate("podcast.hosts"), note.podcast_hosts]);
  return translate(state?.phase === "loading" ? "podcast.peopleLoading" : "podcast.peopleUnavailable");
}

export function renderPodcastPeople(note: NoteData): Html {
  return html`<p class="note-podcast-people t-small">${peopleLine(note)}</p>`;
}

export function renderPodcastSource({ source_url, source_label }: NoteData): Html {
  const url = parseUrl(source_url);
  if (!url) return NOTHING;
  return html`<a class="note-podcast-source t-small" href="${url.href}">
    ${translate("note.listenOriginal")} · ${source_label || url.hostname.replace(/^www\./, "")}${icon("external")}
  </a>`;
}

function fillPodcastSection(inside: HTMLElement): void {
  const details = inside.closest("details")!;
  const note = findNote(details.dataset.episode);
  if (note && details.open) loadPodcastSection(note, details.dataset.podcastSection as TextSection);
}

export function bindPodcastSections(): void {
  on("toggle", "[data-podcast-section]", fillPodcastSection);
  on("click", "[data-podcast-retry]", fillPodcastSection);
}

// A GitHub repository or profile as a card, and as a page of the viewer.
import { type Content, html, type Html, lazyPart } from "../dom/html";
import { opensNote } from "../notes/media";
import type { NoteData } from "../notes/record";
import { formatFullDate } from "../text/dates";
import { joinParts } from "../text/format";
import { currentLocale, translate } from "../text/language";
import type { TextKey } from "../text/table";
import { githubPreviewOf, githubRecordOf } from "./github";
import { downloadedUrl, renderReadme } from "./github_readme";

const BADGE_ADDRESS = /badge|shields\.io/i;
const CARD_TEXT_LENGTH = 220;

function renderMetadata({ github }: NoteData, { full }: { full: boolean }): Html {
  const { stars, language, forks, created_at, pushed_at, archived, followers, public_repos } = github?.metadata ?? {};
  const counted = (count: number | undefined, unit: string) =>
    count !== undefined && `${count.toLocaleString(currentLocale())} ${unit}`;
  const dated = (label: TextKey, date: string | undefined) =>
    formatFullDate(date) && `${translate(label)} ${formatFullDate(date)}`;
  const facts = [
    stars !== undefined && `☆ ${counted(stars, "stars")}`,
    language,
    full && counted(forks, "forks"),
    dated("github.created", created_at),
    full && dated("github.lastPush", pushed_at),
    archived && translate("github.archived"),
    counted(followers, translate("github.followers")),
    counted(public_repos, translate("github.publicRepos")),
  ];
  return html`<div class="github-metadata t-small">${facts.map((fact) => fact && html`<span>${fact}</span>`)}</div>`;
}

export function renderGithubCard(archived: NoteData): Html {
  const note = githubRecordOf(archived);
  const preview = githubPreviewOf(note);
  const image = downloadedUrl(note.media?.find(({ source_url = "" }) => !BADGE_ADDRESS.test(source_url)));
  const summary =
    note.excerpt || [...(note.content ?? "").slice(0, 2 * CARD_TEXT_LENGTH)].slice(0, CARD_TEXT_LENGTH).join("");
  const status = preview.failed ? "github.cardFailed" : !preview.note && "github.cardLoading";
  return html`<div class="note-article-card github-card" data-github-card="${note.note_id}" ${opensNote(note)}>
    <div class="note-article-card__author"><span>${joinParts(["GitHub", note.author?.name])}</span></div>
    <h3 class="t-body">${note.title}</h3>
    ${renderMetadata(note, { full: false })}
    ${image && html`<img class="github-card__image" src="${image}" alt="" loading="lazy">`}
    ${summary && html`<p class="t-small">${summary}</p>`}
    ${status && html`<p class="t-small placeholder">${translate(status)}</p>`}
  </div>`;
}

function renderContent(note: NoteData, loading: boolean): Content {
  const { kind, readme_available, readme_html = "", page_data } = note.github ?? {};
  if (readme_available) {
    const media = note.media ?? [];
    const draw = () => html`<div class="github-readme">${renderReadme(readme_html, media)}</div>`;
    return html`<h2 class="t-h3">README</h2>${lazyPart("readme", [readme_html, ...media.map(({ src }) => src)], draw)}`;
  }
  if (kind === "repository") return html`<p>${translate("github.noReadme")}</p>`;
  if (page_data?.items?.length) {
    return page_data.items.map(
      ({ url, full_name, login, description }) =>
        html`<p><a href="${url}">${full_name || login || url || "GitHub"}</a><br>${description}</p>`,
    );
  }
  return html`<p>${note.content || (loading && translate("github.viewLoading"))}</p>`;
}

/** `note` comes from `githubRecordOf`. */
export function renderGithubView(note: NoteData): Html {
  const preview = githubPreviewOf(note);
  const lostImages = note.media?.filter((item) => item.download_state === "failed").length ?? 0;
  return html`${renderMetadata(note, { full: true })}
    ${note.excerpt && html`<p>${note.excerpt}</p>`}
    <div class="github-preview-status t-small" role="status">
      ${preview.failed && html`<p>${translate("github.viewFailed")}</p>`}
      ${lostImages > 0 && html`<p>${translate("github.imagesFailed", { n: lostImages })}</p>`}
    </div>
    <div class="github-preview-content">${renderContent(note, !preview.note && !preview.failed)}</div>`;
}

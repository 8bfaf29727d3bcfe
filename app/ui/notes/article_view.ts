// The viewer's layout for a post that is read: a WeChat article, a podcast episode or a GitHub page.
import { type Content, html, type Html, keptPart } from "../dom/html";
import { githubRecordOf } from "../previews/github";
import { renderGithubView } from "../previews/github_views";
import { renderPodcastPeople, renderPodcastSections, renderPodcastSource } from "../previews/podcast";
import { formatPostDate } from "../text/dates";
import { translate } from "../text/language";
import { renderAuthorRow } from "./post_view";
import type { NoteData } from "./record";
import { noteMediaUrl } from "./registry";

function renderFigure(note: NoteData, index: number): Html {
  const { src, alt, download_state } = note.media?.[index] ?? { download_state: "failed" };
  const url = noteMediaUrl(note, src);
  const lost = download_state === "failed" || download_state === "cancelled";
  // Under a picture the caption stays hidden unless the picture fails to load.
  const caption = translate(lost || url ? "note.articleImageUnavailable" : "note.articleImageLoading");
  const figure = html`<figure class="note-article-image">
    ${url && html`<img src="${url}" alt="${alt}" loading="lazy">`}<figcaption>${caption}</figcaption>
  </figure>`;
  return keptPart(`figure ${index}`, figure);
}

function renderBody(note: NoteData): Content {
  if (note.site === "github") return renderGithubView(note);
  if (note.site === "podcast") return renderPodcastSections(note);
  if (!note.article_blocks?.length) return html`<p>${note.content || note.excerpt}</p>`;
  return note.article_blocks.map(({ type, text, image_index }) =>
    type === "text" ? html`<p>${text}</p>` : image_index !== undefined && renderFigure(note, image_index),
  );
}

export function renderArticleView(archived: NoteData): Html {
  const note = archived.site === "github" ? githubRecordOf(archived) : archived;
  const date = formatPostDate(note.posted_at);
  return html`${renderAuthorRow(note)}
    <article class="note-article-scroll">
      <h1 class="t-h2">${note.title}</h1>
      ${date && html`<p class="t-small note-view__date">${date}</p>`}
      ${note.site === "podcast" && [renderPodcastSource(note), renderPodcastPeople(note)]}
      <div class="note-article-content t-body">${renderBody(note)}</div>
    </article>`;
}

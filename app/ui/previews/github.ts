// Previews of GitHub links: fetched once when a link is first drawn, and again while their pictures are arriving.
import { refreshThread } from "../dom/redraw";
import { invoke } from "../native/bridge";
import { type NoteData, type NoteFields, readNoteFields } from "../notes/record";
import { markNotesChanged } from "../notes/registry";
import { canonicalGithubUrl } from "./github_url";

const REPOLL_MS = 2_000;

export interface GithubPreview {
  /** The last record that arrived, which a later failure leaves in place. */
  note?: NoteFields;
  failed: boolean;
}

const previews = new Map<string, GithubPreview>();

function isStillLoading({ media = [], github }: NoteFields): boolean {
  return media.some((item) => item.download_state === "loading") || (!!github?.avatar_source && !github.avatar_state);
}

async function fetchGithubPreview(url: string, preview: GithubPreview): Promise<void> {
  try {
    preview.note = readNoteFields(await invoke("github_preview", { url, refresh: false })) ?? {};
    if (isStillLoading(preview.note)) setTimeout(() => fetchGithubPreview(url, preview), REPOLL_MS);
  } catch (error) {
    console.error("github_preview failed:", error);
    preview.failed = true;
  }
  markNotesChanged();
  refreshThread();
}

function previewAt(canonicalUrl: string): GithubPreview {
  const known = previews.get(canonicalUrl);
  if (known) return known;
  const preview = { failed: false };
  previews.set(canonicalUrl, preview);
  fetchGithubPreview(canonicalUrl, preview);
  return preview;
}

/** A record without a GitHub address has no preview to wait for. */
export function githubPreviewOf({ url }: NoteData): GithubPreview {
  const canonicalUrl = canonicalGithubUrl(url);
  return canonicalUrl ? previewAt(canonicalUrl) : { failed: true };
}

/** What to show for a link: `archived`, overlaid with the preview once it is there. Nothing for another site's link. */
export function githubLinkRecord(url: string | undefined, archived?: NoteData): NoteData | undefined {
  const canonicalUrl = canonicalGithubUrl(url);
  if (!url || !canonicalUrl) return undefined;
  return {
    site: "github",
    title: canonicalUrl.replace(/^https:\/\/[^/]+\/?/, "") || "GitHub",
    ...archived,
    ...previewAt(canonicalUrl).note,
    note_id: archived?.note_id ?? `github-link:${encodeURIComponent(url.replace(/\p{Surrogate}/gu, ""))}`,
    url,
    source_url: canonicalUrl,
  };
}

export function githubRecordOf(note: NoteData): NoteData {
  return githubLinkRecord(note.url, note) ?? { title: "GitHub", ...note };
}

// An archived post as the page reads it. Every field comes from a site, so any may be missing or of the wrong type.
import {
  flag,
  listOf,
  number,
  type ReadBy,
  type Reader,
  recordOf,
  text,
  textOrNumber,
  webUrl,
} from "../native/readers";

/** Far beyond any site's threads, and far short of what would overflow the stack. */
const MAX_REPLY_DEPTH = 64;

const readMedia = recordOf({
  kind: text,
  src: text,
  poster: text,
  source_url: text,
  status: text,
  download_state: text,
  dur: text,
  ratio: text,
  alt: text,
});

const readCommentFields = recordOf({
  comment_id: textOrNumber,
  author: text,
  text,
  likes: number,
  time: text,
  is_author: flag,
});

export type MediaItem = ReadBy<typeof readMedia>;
export type Comment = ReadBy<typeof readCommentFields> & { replies?: Comment[] };

function commentsReader(depth: number): Reader<Comment[]> {
  return listOf((value) => {
    const comment = readCommentFields(value);
    const replies = comment && depth > 0 && commentsReader(depth - 1)((value as Comment).replies);
    return replies ? { ...comment, replies } : comment;
  });
}

const readGithub = recordOf({
  kind: text,
  metadata: recordOf({
    stars: number,
    forks: number,
    followers: number,
    public_repos: number,
    language: text,
    created_at: text,
    pushed_at: text,
    archived: flag,
  }),
  readme_available: flag,
  readme_html: text,
  page_data: recordOf({ items: listOf(recordOf({ url: webUrl, full_name: text, login: text, description: text })) }),
  avatar_source: text,
  avatar_state: text,
});

export const readNoteFields = recordOf({
  note_id: text,
  site: text,
  native_id: text,
  url: webUrl,
  title: text,
  content: text,
  excerpt: text,
  transcript: text,
  author: recordOf({ name: text, url: webUrl, avatar: text }),
  stats: recordOf({ likes: number, collects: number, comments: number, shares: number }),
  posted_at: textOrNumber,
  ip_location: text,
  media_dir: text,
  // Articles name their images by position, so an unreadable item keeps its place.
  media: listOf((item) => readMedia(item) ?? {}),
  comments: commentsReader(MAX_REPLY_DEPTH),
  article_blocks: listOf(recordOf({ type: text, text, image_index: number })),
  content_language: text,
  podcast_language: text,
  podcast_hosts: text,
  podcast_tldr_next_offset: number,
  source_url: webUrl,
  source_label: text,
  github: readGithub,
});

export type NoteFields = ReadBy<typeof readNoteFields>;
export type NoteData = NoteFields & { note_id: string };

export const readNote: Reader<NoteData> = (value) => {
  const note = readNoteFields(value);
  return note?.note_id ? (note as NoteData) : undefined;
};

export function siteOf(note: NoteData): string {
  return note.site || "xhs";
}

/** Whether the post is read as a page of text rather than looked at as a gallery. */
export function isArticle(note: NoteData): boolean {
  return ["weixin", "podcast", "github"].includes(siteOf(note));
}

/** A post without media shows one placeholder. */
export function mediaOf(note: NoteData): [MediaItem, ...MediaItem[]] {
  const [first = { kind: "image", ratio: "3:4" }, ...others] = note.media ?? [];
  return [first, ...others];
}

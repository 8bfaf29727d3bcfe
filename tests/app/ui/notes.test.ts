import assert from "node:assert/strict";
import { test } from "node:test";
import { mergeNoteData, normalizeNoteMedia } from "../../../app/ui/notes/merge";
import { type NoteFields, readNote } from "../../../app/ui/notes/record";
import { canonicalGithubUrl } from "../../../app/ui/previews/github_url";

test("a field of the wrong type counts as missing", () => {
  const note = readNote({
    note_id: "a",
    title: { toString: 1 },
    url: "javascript:alert(1)",
    author: [],
    stats: { likes: "many", shares: 2 },
    media: ["text", { src: 5, alt: "kept" }],
    comments: [null, { text: "kept", replies: "none" }],
  });
  assert.deepEqual(note, {
    note_id: "a",
    stats: { shares: 2 },
    media: [{}, { alt: "kept" }],
    comments: [{ text: "kept" }],
  });
  assert.equal(readNote({ note_id: 5 }), undefined);
});

test("replies nested without end do not overflow the stack", () => {
  let comments: object[] = [];
  for (let depth = 0; depth < 100_000; depth++) comments = [{ text: "deeper", replies: comments }];
  assert.ok(readNote({ note_id: "a", comments })?.comments?.[0]?.replies);
});

test("sizes of one picture collapse, and a video that cannot play gives way to its cover", () => {
  const mediaOf = (media: NoteFields["media"]) => normalizeNoteMedia({ note_id: "a", media }).media;
  const size = (width: number) => ({ kind: "image", src: `https://s.cdninstagram.com/p.jpg?w=${width}` });
  assert.deepEqual(mediaOf([size(1), size(2)]), [size(2)]);
  assert.deepEqual(mediaOf([{ kind: "video", src: "https://v.test/v" }, size(1)]), [size(1)]);
  assert.equal(mediaOf([{ kind: "video", src: "/v.mp4" }, size(1)])?.length, 2);
});

test("merging keeps the best of two sightings", () => {
  const local = [{ src: "/a" }, { src: "/b" }];
  const remote = ["a", "b", "c"].map((name) => ({ src: `https://i.test/${name}` }));
  const article = { site: "weixin", article_blocks: [] };
  const cases: [existing: NoteFields, incoming: NoteFields, merged: NoteFields][] = [
    [
      { title: "long title", content: "old" },
      { title: "short", content: "new" },
      { title: "long title", content: "old" },
    ],
    [{ title: " " }, { title: "x" }, { title: "x" }],
    [{ site: "podcast", title: "long title" }, { content_language: "zh", title: "短" }, { title: "短" }],
    [{ stats: { likes: 5 } }, { stats: { likes: 3, shares: 2 } }, { stats: { likes: 5, shares: 2 } }],
    [{ author: { name: "Ann" } }, { author: { name: " ", avatar: "a" } }, { author: { name: "Ann", avatar: "a" } }],
    [
      { comments: [{ comment_id: "1", likes: 9, replies: [{ text: "a" }] }] },
      { comments: [{ comment_id: "1", likes: 2, replies: [{ text: "b" }] }, { text: "new" }] },
      { comments: [{ comment_id: "1", likes: 9, replies: [{ text: "a" }, { text: "b" }] }, { text: "new" }] },
    ],
    [{ media: local }, { media: remote }, { media: local }],
    [
      { ...article, media: [{ source_url: "b", src: "/b" }] },
      { ...article, media: [{ source_url: "a" }, { source_url: "b" }] },
      { media: [{ source_url: "a" }, { source_url: "b", src: "/b", download_state: "ready" }] },
    ],
  ];
  for (const [existing, incoming, expected] of cases) {
    const merged = mergeNoteData({ note_id: "a", ...existing }, { note_id: "a", ...incoming });
    assert.deepEqual(merged, { ...merged, ...expected });
  }
});

test("links into one GitHub repository or profile share one address", () => {
  const cases: [link: string, canonical: string | undefined][] = [
    ["https://GitHub.com:443/Owner/Repo.git#readme", "https://github.com/owner/repo"],
    ["https://raw.githubusercontent.com/owner/repo/main/a.md", "https://github.com/owner/repo"],
    ["https://api.github.com/repos/owner/repo/issues", "https://github.com/owner/repo"],
    ["https://api.github.com/orgs/Owner/repos", "https://github.com/owner"],
    ["https://github.com/topics/AI#top", "https://github.com/topics/AI"],
    ["https://github.com:8443/owner", undefined],
    ["https://user@github.com/owner", undefined],
    ["http://github.com/owner", undefined],
    ["https://github.com.evil.test/owner", undefined],
  ];
  for (const [link, canonical] of cases) assert.equal(canonicalGithubUrl(link), canonical, link);
});

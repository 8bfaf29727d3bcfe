// The posts of the task on the page, by id.
import { isWebUrl } from "../native/readers";
import { mergeNoteData } from "./merge";
import type { NoteData } from "./record";

const notes = new Map<string, NoteData>();
let runDirectory = "";
let revision = 0;

/** Changes whenever something that shows posts may have to be drawn again. */
export function registryRevision(): number {
  return revision;
}

export function markNotesChanged(): void {
  revision += 1;
}

export function mergeNoteRecords(records: readonly NoteData[]): void {
  for (const record of records) notes.set(record.note_id, mergeNoteData(notes.get(record.note_id), record));
  if (records.length > 0) markNotesChanged();
}

export function setNoteRegistry(records: readonly NoteData[], runDir: string): void {
  notes.clear();
  runDirectory = runDir;
  mergeNoteRecords(records);
  markNotesChanged();
}

/** Makes the record of a link known, so that its pill can open it. It changes nothing that is already drawn. */
export function addLinkRecord(record: NoteData): void {
  if (!notes.has(record.note_id)) notes.set(record.note_id, record);
}

export function findNote(noteId: string | undefined): NoteData | undefined {
  return noteId === undefined ? undefined : notes.get(noteId);
}

export function allNotes(): NoteData[] {
  return [...notes.values()];
}

export function isAbsolutePath(path: string): boolean {
  return /^(?:\/|[a-z]:[\\/])/i.test(path);
}

/** Where the page loads one of a post's files from, or "" for nowhere. */
export function noteMediaUrl(note: NoteData, path: string | undefined): string {
  if (!path || /^(?:data|blob):/i.test(path)) return "";
  const { fileUrl } = window.__VEMRA__;
  if (isWebUrl(path) || path.startsWith(fileUrl("/"))) return path;
  if (isAbsolutePath(path)) return fileUrl(path);
  return fileUrl(
    [runDirectory, note.media_dir, path]
      .filter(Boolean)
      .join("/")
      .replace(/\/{2,}/g, "/"),
  );
}

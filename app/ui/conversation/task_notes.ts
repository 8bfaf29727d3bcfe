// Finds the posts of a task, in its archive and in its tools' results, and hands them to the note registry.
import { anything, listOf, recordOf, text } from "../native/readers";
import type { TaskEvent } from "../native/records";
import { type NoteData, readNote } from "../notes/record";
import { mergeNoteRecords, setNoteRegistry } from "../notes/registry";
import type { Task } from "../tasks/store";

const readReference = recordOf({ note_id: text });
const readListed = recordOf({ note_id: text, entity: readReference });
const readEntities = listOf(
  recordOf({
    type: text,
    data: recordOf({
      ref: text,
      note_id: text,
      notes: listOf(anything),
      cards: listOf(readReference),
      note_cards: listOf(readReference),
    }),
  }),
);

export function toolResultNoteRefs({ entities }: TaskEvent): string[] {
  const references = readEntities(entities)?.flatMap(({ type, data = {} }) => {
    if (type === "note") return [data.ref ?? data.note_id];
    const listed = (data.notes ?? []).map(readListed).map((item) => item?.entity?.note_id ?? item?.note_id);
    const cards = [...(data.cards ?? []), ...(data.note_cards ?? [])].map((card) => card.note_id);
    return [data.note_id, ...listed, ...cards];
  });
  return (references ?? []).filter((id): id is string => !!id);
}

function carriedNotes({ entities }: TaskEvent): NoteData[] {
  const listed = readEntities(entities)?.flatMap(({ data }) => data?.notes ?? []);
  return listOf(readNote)(listed)?.filter((note) => note.site) ?? [];
}

function withEntities(events: TaskEvent[]): TaskEvent[] {
  return events.filter(({ entities }) => Array.isArray(entities) && entities.length > 0);
}

/** What the registry was filled from, and how far into the timeline. */
let registered = { sources: [] as unknown[], eventCount: 0, noteIds: new Set<string>() };

/** The archive goes in last: it knows how each download ended, and its paths are absolute. */
function registerAfresh(task: Task, sources: unknown[]): void {
  const { events } = task.timeline;
  const archived = listOf(readNote)(task.notes) ?? [];
  const carrying = withEntities(events);
  setNoteRegistry([...carrying.flatMap(carriedNotes), ...archived], task.snapshot.run_dir ?? "");
  const noteIds = new Set([...archived.map((note) => note.note_id), ...carrying.flatMap(toolResultNoteRefs)]);
  registered = { sources, eventCount: events.length, noteIds };
}

function registerEventNotes(events: TaskEvent[]): void {
  for (const event of withEntities(events.slice(registered.eventCount))) {
    mergeNoteRecords(carriedNotes(event));
    for (const id of toolResultNoteRefs(event)) registered.noteIds.add(id);
  }
  registered.eventCount = events.length;
}

/** Yields the ids of all the posts that the task met. Only what is new since the last call costs anything. */
export function registerTaskNotes(task: Task): ReadonlySet<string> {
  const sources = [task.notes, task.timeline.events, task.snapshot.run_dir];
  if (sources.every((source, at) => source === registered.sources[at])) registerEventNotes(task.timeline.events);
  else registerAfresh(task, sources);
  return registered.noteIds;
}

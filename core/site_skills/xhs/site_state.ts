// The site's own page state, which has what the rendered page leaves out: exact times, tokens and streams.
import { guarded, isObject, type PageData } from "../common/values";

/** The value inside a reactive holder. */
export function unwrapStateValue(value: PageData): PageData {
  if (!isObject(value)) return value;
  if ("_value" in value) return value._value;
  return "value" in value && Object.keys(value).length <= 2 ? value.value : value;
}

/** Descends from `root`, unwrapping every level. Undefined where the way ends. */
export const valueAt = (root: PageData, ...path: string[]): PageData =>
  guarded(() => path.reduce((value, key) => unwrapStateValue(value?.[key]), unwrapStateValue(root)), undefined);

export const stateAt = (...path: string[]): PageData => valueAt(window, "__INITIAL_STATE__", ...path);

/** The record under that key of the map of notes, if it is one. */
export function noteRecordAt(key: string): PageData {
  const entry = stateAt("note", "noteDetailMap", key);
  const record = valueAt(entry, "note") || entry;
  return isObject(record) ? record : undefined;
}

/** The open note's record. The map also keeps notes that were open earlier, which must not pass for this one. */
export function noteFromInitialState(noteId: string): PageData {
  const keys = [noteId, ...Object.keys(stateAt("note", "noteDetailMap") ?? {})];
  return keys
    .map(noteRecordAt)
    .find((record) => record && (!noteId || (valueAt(record, "noteId") || noteId) === noteId));
}

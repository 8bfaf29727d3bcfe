// When a note was published and edited, from the most exact source that there is.
import type { PageData } from "../../common/values";
import { valueAt } from "../site_state";
import {
  DAY_MS,
  isEditedDate,
  parseXhsDateLabel,
  SHANGHAI_TZ,
  shanghaiDateLabel,
  shanghaiRfc3339,
  shanghaiYmd,
  type DateLabel,
  type Precision,
} from "./date_labels";

const SITE_LAUNCH_MS = Date.UTC(2013, 0, 1);
// The update time of a note that was never edited trails its publication by a second or two.
const EDIT_THRESHOLD_MS = 60_000;

interface Dating {
  source: "page_state" | "note_id" | "date_bar" | "none";
  precision: Precision;
  instant_ms: number | null;
  ymd: string;
}

const UNDATED: Dating = { source: "none", precision: "unknown", instant_ms: null, ymd: "" };

const exactly = (ms: number | null, source: Dating["source"]): Dating | null =>
  ms === null ? null : { source, precision: "second", instant_ms: ms, ymd: shanghaiYmd(ms) };

const fromBar = (label: DateLabel): Dating =>
  label.precision === "unknown" ? UNDATED : { ...label, source: "date_bar" };

/** The state counts in seconds or in milliseconds. */
function stateEpochMs(value: unknown): number | null {
  const time = Number(value);
  if (!(time > 1e9) || Number.isNaN(new Date(time).getTime())) return null;
  return Math.round(time > 1e11 ? time : time * 1000);
}

/** An id begins with the second of its creation. */
function noteIdEpochMs(noteId: string, now: number): number | null {
  if (!/^[0-9a-f]{24}$/i.test(noteId)) return null;
  const ms = parseInt(noteId.slice(0, 8), 16) * 1000;
  return ms >= SITE_LAUNCH_MS && ms <= now + DAY_MS ? ms : null;
}

/** A draft can be published long after it got its id. */
function creationAgreeingWith(label: DateLabel, noteId: string, now: number): Dating | null {
  const created = exactly(noteIdEpochMs(noteId, now), "note_id");
  const disagrees = created && label.ymd && Math.abs(Date.parse(label.ymd) - Date.parse(created.ymd)) > DAY_MS;
  return disagrees ? null : created;
}

function publicationRecord({ instant_ms, ymd, precision, source }: Dating, label: string) {
  return {
    ...(instant_ms !== null && { at: shanghaiRfc3339(instant_ms) }),
    ...(ymd && { date: ymd }),
    timezone: SHANGHAI_TZ,
    precision,
    source,
    label,
  };
}

export function notePublication(noteId: string, bar: string, record: PageData, now = Date.now()) {
  const label = parseXhsDateLabel(bar, now);
  const barShowsEdit = isEditedDate(bar);
  const publishedMs = stateEpochMs(valueAt(record, "time"));
  const updatedMs = stateEpochMs(valueAt(record, "lastUpdateTime"));

  const published =
    exactly(publishedMs, "page_state") ??
    (barShowsEdit
      ? (exactly(noteIdEpochMs(noteId, now), "note_id") ?? UNDATED)
      : (creationAgreeingWith(label, noteId, now) ?? fromBar(label)));
  const stateShowsEdit = !bar && publishedMs && updatedMs && updatedMs - publishedMs > EDIT_THRESHOLD_MS;
  const edited = barShowsEdit || stateShowsEdit ? (exactly(updatedMs, "page_state") ?? fromBar(label)) : null;

  const shown = edited ?? published;
  return {
    date: shown.precision === "second" ? shanghaiDateLabel(shown.instant_ms!, now) : label.legacy,
    date_edited: barShowsEdit,
    published: publicationRecord(published, bar),
    ...(edited && { edited: publicationRecord(edited, bar) }),
  };
}

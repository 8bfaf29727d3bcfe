// Dates and times as the interface shows them.
import { readStored, store } from "../dom/storage";
import { currentLocale, translate } from "./language";

const TIMEZONE_KEY = "vemra-timezone";
const DAY_MS = 86_400_000;

const STYLES = {
  time: { hour: "2-digit", minute: "2-digit" },
  day: { month: "short", day: "numeric" },
  dayAndYear: { year: "numeric", month: "short", day: "numeric" },
} satisfies Record<string, Intl.DateTimeFormatOptions>;

function knownZone(zone: string | undefined): string | undefined {
  try {
    return zone && zone !== "system" && new Intl.DateTimeFormat("en", { timeZone: zone }) ? zone : undefined;
  } catch {
    return undefined;
  }
}

let timeZone = knownZone(readStored(TIMEZONE_KEY));

export function currentTimezone(): string {
  return timeZone ?? "system";
}

export function setTimezone(zone: string): void {
  timeZone = knownZone(zone);
  store(TIMEZONE_KEY, timeZone);
}

// Making a formatter costs a hundred times as much as using it.
const formatters = new Map<string, Intl.DateTimeFormat>();

function format(date: Date, style: keyof typeof STYLES): string {
  const key = `${currentLocale()} ${timeZone} ${style}`;
  if (!formatters.has(key))
    formatters.set(key, new Intl.DateTimeFormat(currentLocale(), { ...STYLES[style], timeZone }));
  return formatters.get(key)!.format(date);
}

function validDate(value: number | string | null | undefined): Date | undefined {
  const date = value ? new Date(value) : undefined;
  return date && !Number.isNaN(date.getTime()) ? date : undefined;
}

function formatDay(date: Date): string {
  return format(date, date.getFullYear() === new Date().getFullYear() ? "day" : "dayAndYear");
}

function dayLabel(date: Date): string {
  const daysAgo = Math.round((new Date().setHours(0, 0, 0, 0) - new Date(date).setHours(0, 0, 0, 0)) / DAY_MS);
  if (daysAgo === 0) return translate("task.today");
  return daysAgo === 1 ? translate("task.yesterday") : formatDay(date);
}

/** Like the two below, yields "" for a missing or invalid date. */
export function formatDateTime(timestamp: number | null | undefined): string {
  const date = validDate(timestamp);
  return date ? `${dayLabel(date)} ${format(date, "time")}` : "";
}

export function formatPostDate(postedAt: number | string | undefined): string {
  const date = validDate(postedAt);
  return date ? formatDay(date) : "";
}

const INSTANT = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}/;

/** A timestamp is shown as a post's date is; a site's own words, such as "2w" or "1天前", stand as they are. */
export function formatCommentTime(time: string | undefined): string {
  return (time && INSTANT.test(time) && formatPostDate(time)) || (time ?? "");
}

export function formatFullDate(value: string | undefined): string {
  const date = validDate(value);
  return date ? format(date, "dayAndYear") : "";
}

// The site's date labels. It writes them in the browser's time zone, so they are resolved in local time and only then
// expressed as Beijing dates.
import { norm } from "../../common/dom";

export const SHANGHAI_TZ = "Asia/Shanghai";
export const DAY_MS = 24 * 3_600_000;
const SHANGHAI_OFFSET_MS = 8 * 3_600_000;
const UNIT_MS: Record<string, number> = { 秒: 1000, 分钟: 60_000, 小时: 3_600_000 };
const NAMED_DAYS = ["今天", "昨天", "前天"];

export type Precision = "second" | "minute" | "hour" | "day" | "unknown";

export interface DateLabel {
  precision: Precision;
  /** Only when finer than a day. */
  instant_ms: number | null;
  ymd: string;
  /** The date in the site's short style, or the label itself when it names none. */
  legacy: string;
}

export const shanghaiRfc3339 = (ms: number): string =>
  `${new Date(ms + SHANGHAI_OFFSET_MS).toISOString().slice(0, 19)}+08:00`;

export const shanghaiYmd = (ms: number): string => shanghaiRfc3339(ms).slice(0, 10);

/** Without the year when it is this one. */
export const shanghaiDateLabel = (ms: number, now: number): string =>
  shanghaiYmd(ms).replace(shanghaiYmd(now).slice(0, 5), "");

export const isEditedDate = (label: string): boolean => norm(label).startsWith("编辑于");

/** The author's region, which may end a label. */
export function territoryOf(label: string): string {
  const words = norm(label).split(/\s+/);
  const last = words.at(-1)!;
  return words.length >= 2 && /^[^\d前刚今昨于:]{1,10}$/.test(last) ? last : "";
}

function dateLabelCore(label: string): string {
  const core = norm(label).replace(/^编辑于\s*/, "");
  return territoryOf(core) ? core.split(/\s+/).slice(0, -1).join(" ") : core;
}

const unknownDate = (core: string): DateLabel => ({ precision: "unknown", instant_ms: null, ymd: "", legacy: core });

function calendarNoon([, year, month, day]: RegExpExecArray, now: number): number {
  const noonIn = (fullYear: number) => new Date(fullYear, Number(month) - 1, Number(day), 12);
  let noon = noonIn(Number(year ?? new Date(now).getFullYear()));
  if (!year && noon.getTime() > now + DAY_MS) noon = noonIn(new Date(now).getFullYear() - 1);
  return noon.getMonth() === Number(month) - 1 && noon.getDate() === Number(day) ? noon.getTime() : NaN;
}

function localTime(now: number, daysAgo: number, hours = 12, minutes = 0): number {
  if (hours > 23 || minutes > 59) return NaN;
  const today = new Date(now);
  return new Date(today.getFullYear(), today.getMonth(), today.getDate() - daysAgo, hours, minutes).getTime();
}

/** A day is placed at its local noon, which picks one of the two Beijing dates that it may span. */
function resolveLabel(core: string, now: number): [ms: number, precision: Precision] {
  const calendar = /(?:(\d{4})-)?(\d{1,2})-(\d{1,2})/.exec(core);
  if (calendar) return [calendarNoon(calendar, now), "day"];

  const namedDay = NAMED_DAYS.findIndex((name) => core.includes(name));
  const clock = /(\d{1,2}):(\d{2})/.exec(core);
  if (namedDay >= 0 && clock) return [localTime(now, namedDay, Number(clock[1]), Number(clock[2])), "minute"];

  const [, count, unit] = /^(\d+)\s*(秒|分钟|小时)前/.exec(core) ?? [];
  if (unit) return [now - Number(count) * UNIT_MS[unit]!, unit === "小时" ? "hour" : "minute"];
  if (core.includes("刚刚")) return [now, "minute"];
  return [localTime(now, namedDay >= 0 ? namedDay : Number(/^(\d+)\s*天前/.exec(core)?.[1])), "day"];
}

export function parseXhsDateLabel(label: string, now = Date.now()): DateLabel {
  const core = dateLabelCore(label);
  const [ms, precision] = resolveLabel(core, now);
  if (Number.isNaN(new Date(ms).getTime())) return unknownDate(core);
  const instant_ms = precision === "day" ? null : ms;
  return { precision, instant_ms, ymd: shanghaiYmd(ms), legacy: shanghaiDateLabel(ms, now) };
}

export const normalizeXhsDate = (label: string): string => parseXhsDateLabel(label).legacy;

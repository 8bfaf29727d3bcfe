// Finding the activity id that names a post, in its attributes, links or the page framework's properties.
import { all, sole } from "./text";

const ACTIVITY_IN_TEXT = /(?:activity-|urn:li:(?:activity|ugcPost|share):)(\d+)/i;
const ACTIVITY_URN = /urn:li:(?:activity|ugcPost|share):(\d+)/i;
const UPDATE_URN_IN_BYTES = /"updateUrn"\s*:\s*"urn:li:(?:activity|ugcPost|share):(\d+)"/i;
const ID_ATTRIBUTES = ["data-activity-urn", "data-featured-activity-urn", "data-urn", "data-id"];
const POST_LINKS = 'a[href*="/posts/"], a[href*="/feed/update/urn:li:"]';

const WALK_BUDGET = 262_144;
const MAX_INSPECTED = 1500;
const MAX_DEPTH = 18;
const MAX_KEYS = 200;
const BYTE_CHUNK = 8192;
const FRAMEWORK_KEYS = new Set(["children", "props", "_payload", "value"]);

export const activityIdFromText = (value: unknown): string => ACTIVITY_IN_TEXT.exec(String(value ?? ""))?.[1] ?? "";

type Walked = Record<string, unknown>;

/** Bounded, so that a heavy page stays cheap, and it stops at the second id: two ids name no post. */
export function activityIdFromReact(root: Element | null): string {
  if (!root) return "";
  const candidates = new Set<string>();
  const visited = new Set<unknown>();
  let budget = WALK_BUDGET;
  let inspected = 0;

  const decodeBuffer = (bytes: unknown[]): void => {
    let decoded = "";
    for (let at = 0; at < bytes.length; at += BYTE_CHUNK) {
      decoded += String.fromCharCode(...(bytes.slice(at, at + BYTE_CHUNK) as number[]));
    }
    const found = UPDATE_URN_IN_BYTES.exec(decoded)?.[1];
    if (found) candidates.add(found);
  };

  const walk = (value: unknown, depth: number, parsed: boolean): void => {
    if (value === null || value === undefined || depth > MAX_DEPTH || inspected >= MAX_INSPECTED) return;
    if (budget <= 0 || candidates.size > 1) return;
    inspected++;
    if (typeof value === "string") {
      if (value.length > budget) return;
      budget -= value.length;
      const trimmed = value.trim();
      if (!trimmed.startsWith("[") && !trimmed.startsWith("{")) return;
      let payload: unknown;
      try {
        payload = JSON.parse(trimmed);
      } catch {
        return;
      }
      walk(payload, depth + 1, true);
      return;
    }
    if ((typeof value !== "object" && typeof value !== "function") || visited.has(value)) return;
    visited.add(value);
    const record = value as Walked;
    try {
      if (record.type === "Buffer" && Array.isArray(record.data)) {
        if (record.data.length > budget) return;
        budget -= record.data.length;
        decodeBuffer(record.data);
        return;
      }
      for (const key of Object.keys(record).slice(0, MAX_KEYS)) {
        if (!parsed && !/^\d+$/.test(key) && !FRAMEWORK_KEYS.has(key)) continue;
        let child: unknown;
        try {
          child = record[key];
        } catch {
          continue;
        }
        if (parsed && /^(?:update|activity)Urn$/i.test(key)) {
          const found = activityIdFromText(child);
          if (found) candidates.add(found);
        }
        walk(child, depth + 1, parsed);
        if (candidates.size > 1) return;
      }
    } catch {
      return;
    }
  };

  const element = root as unknown as Walked;
  for (const key of Object.keys(element).slice(0, MAX_KEYS)) {
    if (key.startsWith("__reactProps$")) walk(element[key], 0, false);
  }
  return candidates.size === 1 ? [...candidates][0]! : "";
}

export function activityId(raw: unknown, root: Element | null): string {
  const attribute = ID_ATTRIBUTES.map((name) => root?.getAttribute(name) ?? "").find(Boolean) ?? "";
  return ACTIVITY_URN.exec(attribute)?.[1] || activityIdFromText(raw) || activityIdFromReact(root);
}

/** Only when everything in the element names the same post. */
export function activityIdFromRoot(root: Element | null): string {
  if (!root) return "";
  const found = [
    ...ID_ATTRIBUTES.map((name) => activityIdFromText(root.getAttribute(name))),
    ...all<HTMLAnchorElement>(root, POST_LINKS).map((link) =>
      activityIdFromText(link.href || link.getAttribute("href")),
    ),
    activityIdFromReact(root),
  ];
  return sole([...new Set(found.filter(Boolean))]) ?? "";
}

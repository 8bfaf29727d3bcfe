// Which platforms a task may use.
import { readStored, store } from "../dom/storage";
import { listOf, parseJson, text } from "../native/readers";
import type { Task } from "../tasks/store";

export const PLATFORM_IDS = [
  "auto",
  "xhs",
  "dy",
  "tiktok",
  "instagram",
  "linkedin",
  "x",
  "weixin",
  "podcast",
  "github",
] as const;

const SOURCES_KEY = "vemra-research-sources";
const READ_WITHOUT_BROWSER = ["podcast", "github"];

export function sourcesNeedBrowser(sources: readonly string[]): boolean {
  return sources.length === 0 || sources.some((id) => !READ_WITHOUT_BROWSER.includes(id));
}

/** Nothing when `json` holds no usable choice. */
export function parseStoredSources(json: string): readonly string[] | undefined {
  const stored = listOf(text)(parseJson(json)) ?? [];
  const known = PLATFORM_IDS.filter((id) => stored.includes(id));
  if (known.includes("auto")) return ["auto"];
  return known.length > 0 ? known : undefined;
}

/** "auto" stands alone, and the last source cannot be removed. */
export function toggledSources(sources: readonly string[], id: string): readonly string[] {
  if (id === "auto" || sources.includes("auto")) return [id];
  if (!sources.includes(id)) return [...sources, id];
  return sources.length > 1 ? sources.filter((other) => other !== id) : sources;
}

export const picker = {
  /** Absent until the user has chosen once. */
  chosenSources: parseStoredSources(readStored(SOURCES_KEY) ?? ""),
  sourcesExpanded: false,
};

/** The sources of the next reply to `task`, or of a new task. */
export function sourcesOf(task: Task | undefined): readonly string[] {
  if (!task) return picker.chosenSources ?? ["auto"];
  return task.replySources ?? (task.snapshot.sites?.length ? task.snapshot.sites : ["xhs"]);
}

/** A choice made for a reply also becomes the default for new tasks. */
export function chooseSources(task: Task | undefined, sources: readonly string[]): void {
  if (task) task.replySources = sources;
  picker.chosenSources = sources;
  store(SOURCES_KEY, JSON.stringify(sources));
}

/** Whether it collapsed. A first-time user who opened the picker keeps it open until they choose. */
export function collapseSourcesOnceChosen(): boolean {
  if (!picker.sourcesExpanded || !picker.chosenSources) return false;
  picker.sourcesExpanded = false;
  return true;
}

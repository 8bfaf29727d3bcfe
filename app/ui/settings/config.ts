// The stored settings. Each is saved as it changes and then read back, so the form shows what is in force.
import { isLoggedIn } from "../account/session";
import { rerender } from "../dom/redraw";
import { attempt, invoke } from "../native/bridge";
import type { DesktopConfig } from "../native/records";
import { browserIs, shell } from "../shell/state";
import { hasActiveTask } from "../tasks/store";

export type SaveStatus = "saving" | "saved" | "error";

const SHOWN_FOR_MS = { saved: 1_600, error: 2_600 };

export const settings = {
  config: undefined as DesktopConfig | undefined,
  loadFailed: false,
  /** What the form shows, which runs ahead of `config` while the user types or a save is under way. */
  form: { chrome_source: "existing", output_dir: "" },
  saveStatus: undefined as SaveStatus | undefined,
};

let statusTimer: ReturnType<typeof setTimeout> | undefined;

export function seedForm(): void {
  const { chrome_source, output_dir } = settings.config ?? {};
  settings.form = { chrome_source: chrome_source || "existing", output_dir: output_dir ?? "" };
}

export async function loadConfig(): Promise<void> {
  const before = settings.form.output_dir;
  settings.config = await attempt("config_get");
  settings.loadFailed = !settings.config;
  const typed = settings.form.output_dir;
  seedForm();
  if (typed !== before) settings.form.output_dir = typed;
}

export function isRemoteProfile(): boolean {
  return settings.form.chrome_source === "remote" && isLoggedIn();
}

export function isManagedProfile(): boolean {
  return settings.form.chrome_source === "managed";
}

function setSaveStatus(status: SaveStatus | undefined): void {
  clearTimeout(statusTimer);
  settings.saveStatus = status;
  rerender();
}

export function flashSaveStatus(status: "saved" | "error"): void {
  setSaveStatus(status);
  statusTimer = setTimeout(() => setSaveStatus(undefined), SHOWN_FOR_MS[status]);
}

async function save(what: string, write: () => Promise<unknown>): Promise<void> {
  setSaveStatus("saving");
  let outcome: "saved" | "error" = "saved";
  try {
    await write();
  } catch (error) {
    console.error(`${what} failed:`, error);
    outcome = "error";
  }
  await loadConfig();
  flashSaveStatus(outcome);
}

/** A running task keeps the browser that it has. */
async function switchToManagedBrowser(): Promise<void> {
  const status = shell.browserStatus;
  if (hasActiveTask() || (status.state === "connected" && status.managed)) return;
  if (browserIs("connected")) await invoke("cdp_disconnect");
  await invoke("cdp_connect");
}

export async function selectBrowserSource(source: string): Promise<void> {
  if (source === settings.form.chrome_source) return;
  settings.form.chrome_source = source;
  await save("config_set chrome.profile", async () => {
    await invoke("config_set", { key: "chrome.profile", value: source });
    if (source === "managed") await switchToManagedBrowser();
  });
}

/** An empty folder brings back the default. */
export async function saveOutputDir(): Promise<void> {
  const value = settings.form.output_dir.trim();
  if (value === settings.config?.output_dir.trim()) return;
  const key = "runs.dir";
  await save("config write runs.dir", () =>
    value ? invoke("config_set", { key, value }) : invoke("config_unset", { key }),
  );
}

export async function toggleBrowserConnection(): Promise<void> {
  if ((await attempt(browserIs("connected") ? "cdp_disconnect" : "cdp_connect")) === undefined) setSaveStatus("error");
}

// The provider and model that the next task will run on.
import { isLoggedIn } from "../account/session";
import { attempt, invoke } from "../native/bridge";
import type { ModelListEntry } from "../native/records";

export const HOSTED_PROVIDER = "vemra";

let modelList: readonly ModelListEntry[] = [];
let selected: ModelListEntry | undefined;
let lastOwnProvider: string | undefined;
const rememberedModels = new Map<string, string>();

export function modelIdOf(entry: ModelListEntry): string {
  return entry.model_id || entry.default_model || "";
}

export function entriesOf(provider: string | undefined): ModelListEntry[] {
  return modelList.filter((entry) => entry.provider === provider);
}

export function findEntry(provider: string, modelId: string | undefined): ModelListEntry | undefined {
  return entriesOf(provider).find((entry) => modelIdOf(entry) === modelId);
}

/** The first entry of each provider that takes the user's own key. */
export function ownProviders(): ModelListEntry[] {
  return modelList.filter((entry) => entry.provider !== HOSTED_PROVIDER && entry === entriesOf(entry.provider)[0]);
}

/** With no cloud service nobody can sign in, and the user's own key is the only way to a model. */
export function hasOnlyOwnKeys(): boolean {
  return modelList.length > 0 && entriesOf(HOSTED_PROVIDER).length === 0;
}

export function selectedEntry(): ModelListEntry | undefined {
  return selected;
}

export function modelChoice(): { provider: string | null; model: string | null } {
  return { provider: selected?.provider ?? null, model: (selected && modelIdOf(selected)) || null };
}

export function selectEntry(entry: ModelListEntry | undefined): void {
  selected = entry;
  if (!entry) return;
  if (modelIdOf(entry)) rememberedModels.set(entry.provider, modelIdOf(entry));
  if (entry.provider !== HOSTED_PROVIDER) lastOwnProvider = entry.provider;
}

/** The model last chosen for `provider` here, else its saved one, else its recommended one. */
export function defaultEntryOf(provider: string): ModelListEntry | undefined {
  const entries = entriesOf(provider);
  return (
    findEntry(provider, rememberedModels.get(provider)) ??
    entries.find((entry) => modelIdOf(entry) === entry.selected_model) ??
    entries.find((entry) => entry.recommended) ??
    entries[0]
  );
}

/** What switching to an own key selects. */
export function ownKeyEntry(): ModelListEntry | undefined {
  const providers = ownProviders();
  const provider = lastOwnProvider ?? (providers.find((entry) => entry.has_key) ?? providers[0])?.provider;
  return provider === undefined ? undefined : defaultEntryOf(provider);
}

export function setModels(list: readonly ModelListEntry[]): void {
  modelList = list;
  if (!isLoggedIn() && !hasOnlyOwnKeys()) return selectEntry(entriesOf(HOSTED_PROVIDER)[0]);
  const unchanged = selected && findEntry(selected.provider, modelIdOf(selected));
  selectEntry(unchanged ?? list.find((entry) => entry.is_default) ?? list.find((entry) => entry.has_key) ?? list[0]);
}

export async function refreshModels(): Promise<void> {
  setModels(await invoke("agent_list_models"));
}

/** Selects `entry` and saves it as the default. A failure to save is only logged. */
export async function chooseEntry(entry: ModelListEntry | undefined): Promise<void> {
  selectEntry(entry);
  const { provider, model } = modelChoice();
  if (provider && model) await attempt("agent_set_default_model", { provider, model });
}

export async function selectVemraAgent(): Promise<void> {
  const hosted = entriesOf(HOSTED_PROVIDER);
  if (hosted.length > 0) await chooseEntry(hosted.find((entry) => entry.recommended) ?? hosted[0]);
}
